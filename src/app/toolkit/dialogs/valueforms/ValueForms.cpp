// The value form as a dialog: made, shown modally over its owner, and answered with its values.
#include "toolkit/dialogs/valueforms/ValueForms.h"

#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/valueforms/ValueForm.h"
#include "toolkit/dialogs/valueforms/ValueFormPreview.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <memory>

namespace Tamsel {

using Orvane::Core::Json;

// Runs one form from creation to answer: the initial values decide whether the window gets the
// wide size for a preview, the form builds its editors into it, and the coroutine waits for the
// dialog before it cleans up and returns the result.
QCoro::Task<std::optional<Json>> ValueForms::Edit(UiContext& context, QWidget* owner, std::string id,
    std::string title, Json initial, std::vector<ValueField> fields, Validator validator, double scale,
    std::optional<std::string> unit)
{
    const bool preview = ValueFormPreview::Wanted(initial);
    std::unique_ptr<DialogWindow> window
        = preview ? Dialogs::Create(context, id, title, 900, 590) : Dialogs::Create(context, id, title, 620, 650);
    auto form = std::make_shared<ValueForm>(
        context, *window, id, std::move(initial), std::move(fields), std::move(validator), scale, std::move(unit));
    form->Build(owner, title);
    // The window is given away here, so Build has to come first; the shared pointer keeps the form
    // alive to be asked afterwards.
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    form->Closed();
    co_return form->Result();
}

}
