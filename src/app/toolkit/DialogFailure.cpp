// The failure box: the user text of a failure with its details behind "Подробнее".
#include "toolkit/Dialogs.h"

#include "core/TamselError.h"
#include "localization/R.h"
#include "toolkit/AdditionalWindows.h"
#include "toolkit/UiContext.h"

#include <QLabel>
#include <QPushButton>

#include <qcoro/qcorofuture.h>

namespace Tamsel {

QCoro::Task<> Dialogs::Failure(UiContext& context, QWidget* owner, std::string text, std::string details,
    std::optional<std::string> title)
{
    owner = AdditionalWindows::Topmost(context, owner);
    if (details.empty() || context.VisibleWindow("message") != nullptr) {
        co_await Message(context, owner, std::move(text), std::move(title), "Понятно");
        co_return;
    }
    const std::string shownTitle = TitleFor(owner, title, "Ошибка");
    auto window = Create(context, "message", shownTitle, 460, 240);
    auto* label = new QLabel(QString::fromStdString(text));
    label->setObjectName("message.text");
    QWidget* body = Body(context, label, "error", details);
    // The support report button joins when support reports can be saved.
    auto* close = new QPushButton(QStringLiteral("Закрыть"));
    close->setObjectName("message.close");
    close->setProperty("role", "primary");
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, window.get(), &QWidget::close);
    Compact(context, owner, *window, "message", shownTitle, body, {close}, 400);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

QCoro::Task<> Dialogs::Error(
    UiContext& context, QWidget* owner, std::exception_ptr failure, std::optional<std::string> title)
{
    co_await Failure(context, owner, R::Error(failure), ErrorDetails(failure), std::move(title));
}

std::string Dialogs::ErrorDetails(const std::exception_ptr& failure)
{
    try {
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const InvalidDataError&) {
        return {};
    } catch (const TamselError& error) {
        try {
            if (R::Error(failure) != R::Get("error.general")) {
                return {};
            }
        } catch (...) {
            // Without the catalogue the code is all there is to tell.
        }
        return error.Field().empty() ? error.Code() : error.Code() + " · " + error.Field();
    } catch (...) {
    }
    return "Не удалось завершить действие. Откройте меню «Справка» и сохраните отчёт для поддержки.";
}

}
