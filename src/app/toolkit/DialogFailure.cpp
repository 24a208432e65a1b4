// The failure box: the user text of a failure with its details behind "Подробнее".
#include "toolkit/Dialogs.h"

#include "core/TamselError.h"
#include "localization/R.h"
#include "toolkit/AdditionalWindows.h"
#include "toolkit/UiContext.h"

namespace Tamsel {

QCoro::Task<> Dialogs::Failure(UiContext& context, QWidget* owner, std::string text, std::string details,
    std::optional<std::string> title)
{
    owner = AdditionalWindows::Topmost(context, owner);
    if (details.empty() || context.VisibleWindow("message") != nullptr) {
        co_await Message(context, owner, std::move(text), std::move(title), "Понятно");
        co_return;
    }
    // The support report button joins when support reports can be saved.
    co_await Box(context, owner, TitleFor(owner, title, "Ошибка"), std::move(text), "error", std::move(details),
        "Закрыть");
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
