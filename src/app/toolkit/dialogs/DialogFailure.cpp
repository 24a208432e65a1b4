// The failure box: the user text of a failure with its details behind "Подробнее" and the button
// that saves a support report.
#include "toolkit/dialogs/Dialogs.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "core/services/TamselError.h"
#include "host/support/SupportReportSave.h"
#include "localization/R.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/windows/AdditionalWindows.h"

#include "toolkit/buttons/UButton.h"

#include <QPointer>

#include <memory>

namespace Tamsel {
namespace {

// The report button's save: a failure with user text, of a file or coded joins the box's own text;
// any other is a fault.
QCoro::Task<> SaveReport(UiContext& context, QPointer<QWidget> box)
{
    std::exception_ptr failure;
    try {
        co_await SupportReportSave::SaveWithDialog(context, box, std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    if (!ExpectedFailure::Is(failure)) {
        std::rethrow_exception(failure);
    }
    co_await Dialogs::Message(context, box, R::Error(failure), std::nullopt, "Понятно");
}

}

QCoro::Task<> Dialogs::Failure(UiContext& context, QWidget* owner, std::string text, std::string details,
    std::optional<std::string> title)
{
    owner = AdditionalWindows::Topmost(context, owner);
    if (details.empty() || context.VisibleWindow("message") != nullptr) {
        co_await Message(context, owner, std::move(text), std::move(title), "Понятно");
        co_return;
    }
    // The action runs under the common button policy once the box holds the button.
    auto holder = std::make_shared<QPointer<UButton>>();
    UButton* report = context.Async(
        "message.report", QStringLiteral("Отчёт для поддержки"),
        [&context, holder]() -> QCoro::Task<> {
            if (*holder) {
                co_await SaveReport(context, (*holder)->window());
            }
        },
        std::nullopt, "productDialogSecondary");
    *holder = report;
    // Built apart: g++ 12 fails on a braced list written into a call inside a coroutine.
    std::vector<UButton*> extraActions{report};
    co_await Box(context, owner, TitleFor(owner, title, "Ошибка"), std::move(text), "error", std::move(details),
        "Закрыть", std::move(extraActions));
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
