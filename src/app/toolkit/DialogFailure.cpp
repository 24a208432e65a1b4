// The error box of a failed action, and the details it shows for a failure.
#include "toolkit/Dialogs.h"

#include "core/TamselError.h"
#include "localization/R.h"
#include "toolkit/AdditionalWindows.h"
#include "toolkit/UiContext.h"

#include <QLabel>
#include <QPushButton>

namespace Tamsel {

QCoro::Task<> Dialogs::Failure(
    UiContext& context, QWidget* owner, std::string text, std::string details, std::optional<std::string> title)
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
    auto* close = new QPushButton(QStringLiteral("Закрыть"));
    close->setObjectName("message.close");
    close->setProperty("role", "primary");
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, window.get(), &QWidget::close);
    Compact(context, owner, *window, "message", shownTitle, body, {close}, 400);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

std::string Dialogs::ErrorDetails(const std::exception_ptr& failure)
{
    constexpr const char* Advice = "Не удалось завершить действие. Откройте меню «Справка» и сохраните отчёт для поддержки.";
    if (!failure) {
        return Advice;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const InvalidDataError&) {
        return {};
    } catch (const TamselError& coded) {
        try {
            if (R::Error(failure) != R::Get("error.general")) {
                return {};
            }
        } catch (...) {
            // Without the catalogue the code is all there is to tell.
        }
        return coded.Field().empty() ? coded.Code() : coded.Code() + " · " + coded.Field();
    } catch (...) {
        return Advice;
    }
}

}
