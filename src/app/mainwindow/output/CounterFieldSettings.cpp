// The counter settings opened for a field of the label.
#include "mainwindow/output/CounterFieldSettings.h"

#include "mainwindow/output/NumberQuestions.h"
#include "output/CounterSettings.h"

#include <cstdint>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Made outside the coroutine: g++ 12 mishandles capturing lambdas written inside one.
std::function<QCoro::Task<bool>(Json, std::int64_t, std::int64_t)> AskCounterBack(UiContext& context, QPointer<QWidget> window)
{
    // The window is held as a QPointer and read only when the question is asked, so a window
    // destroyed in the meantime arrives as null, not as a dangling pointer. The context is held by
    // reference and must outlive the returned function.
    return [&context, window](Json counter, std::int64_t next, std::int64_t current) {
        return NumberQuestions::CounterBackAllowed(context, window.data(), std::move(counter), next, current);
    };
}

}

QCoro::Task<std::optional<Json>> CounterFieldSettings::Open(UiContext& context, Shell shell, FieldDialogRequest request)
{
    const bool isNew = request.IsNew;
    CounterSettings::Request asked {.Counter = std::move(request.Field),
        .IsNew = isNew,
        .OtherNames = std::move(request.OtherNames),
        .CounterFile = shell.CounterFile,
        .BackAllowed = AskCounterBack(context, shell.Window)};
    QCoro::Task<std::optional<Json>> dialog = CounterSettings::Open(context, shell.Window.data(), std::move(asked));
    std::optional<Json> result = co_await std::move(dialog);
    // Focus goes back whatever the answer was, a cancelled dialog included.
    if (shell.FocusCanvas) {
        shell.FocusCanvas();
    }
    // No answer counts as not edited, and a flag missing from the answer counts as false. A new
    // field is left out below, so only an existing one refreshes the view.
    const bool edited = result && !result->value("delete", false) && !result->value("reprint", false);
    if (!isNew && edited && shell.RefreshCounterView) {
        shell.RefreshCounterView();
    }
    co_return result;
}

}
