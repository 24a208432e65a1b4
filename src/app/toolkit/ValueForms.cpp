// The value form as a dialog: made, shown modally over its owner, and answered with its values.
#include "toolkit/ValueForms.h"

#include "toolkit/AdditionalWindows.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ValueForm.h"

#include <memory>

namespace Tamsel {

using Orvane::Core::Json;

QCoro::Task<std::optional<Json>> ValueForms::Edit(UiContext& context, QWidget* owner, std::string id,
    std::string title, Json initial, std::vector<ValueField> fields, Validator validator, double scale,
    std::optional<std::string> unit)
{
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, id, title, 620, 650);
    auto form = std::make_shared<ValueForm>(
        context, *window, id, std::move(initial), std::move(fields), std::move(validator), scale, std::move(unit));
    form->Build(owner, title);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    co_return form->Result();
}

}
