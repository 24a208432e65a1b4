// A barcode's value edited in its dialog, then the outcome applied to the label it was opened for:
// the QR template asked for, the bound counter's next number, then the value itself.
#include "mainwindow/barcodes/BarcodeSection.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "appearance/styles/InterfaceStyles.h"
#include "canvas/PaperCanvas.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/StageEditor.h"
#include "mainwindow/barcodes/BarcodeValueDialog.h"
#include "mainwindow/output/NumberQuestions.h"
#include "mainwindow/placing/DocumentMark.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/placing/QrTemplates.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QWidget>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Hands out a copy, which outlives the edits made during a dialog and can be compared with the
// element's later state. Nothing when no element has the id.
std::optional<Json> BarcodeValueElement(const Orvane::Editor::ElementList& elements, const std::string& id)
{
    for (const Json& element : elements) {
        if (ValueRules::S(element, "id") == id) {
            return element;
        }
    }
    return std::nullopt;
}

// The variable whose token alone is the value; data columns and marking codes are never bound.
std::optional<BarcodeBoundVariable> BarcodeValueBound(const Json& document, const std::string& value)
{
    for (const Json& variable : DocumentFields::List(document)) {
        if (DocumentFields::IsColumn(variable) || DocumentFields::IsHonestSign(variable)) {
            continue;
        }
        const std::string name = ValueRules::S(variable, "name");
        // The value has to equal the token as a whole: a token with other text around it is not
        // bound. The first variable that matches is taken.
        if (DocumentFields::Token(name) != value) {
            continue;
        }
        // Worked out only once a variable matches, as the loop ends here. A variable without a
        // value is shown as empty text.
        const DocumentFields::ValueMap values
            = DocumentFields::Values(document, PrintClock::Now(), FieldCounterStore::ShownInProfile);
        const auto shown = values.find(name);
        return BarcodeBoundVariable {
            .Variable = variable,
            .Shown = shown != values.end() ? shown->second : std::string(),
            .Counter = DocumentFields::IsCounter(variable),
        };
    }
    return std::nullopt;
}

// The same session holds a label of the same load: its counters are still the ones shown.
bool BarcodeValueSameLoad(const DocumentMark& mark, const StageEditor& author)
{
    return author.Document() == mark.Session && author.Document()->CurrentShared()
        && author.Document()->LoadGeneration() == mark.Generation;
}

}

// Each co_await lets the user change or close things, so every step after one first checks the
// part, then the label. The id is taken by value because the coroutine outlives the call that
// started it.
QCoro::Task<> BarcodeSection::EditValue(std::string id)
{
    StageEditor& author = services_.Author();
    const std::optional<Json> opening = BarcodeValueElement(author.Elements(), id);
    // Checked before anything is opened: a missing element, another kind of element or one that
    // may not be edited ends the call without a dialog.
    if (!opening || !Orvane::Core::DocumentValues::Barcode(opening->value("kind", std::string()))
        || !Orvane::Core::AuthoringValues::Editable(*opening)) {
        co_return;
    }
    // The mark, the old value and the bound variable are all taken before the dialog opens; the
    // later steps compare against them to tell whether the outcome still applies.
    const DocumentMark mark = DocumentMark::Of(author);
    const std::string before = ValueRules::S(*opening, "barcodeValue");
    std::optional<BarcodeBoundVariable> bound = BarcodeValueBound(*author.Document()->CurrentShared(), before);
    BarcodeValueOpening dialog {.Element = *opening, .Bound = bound, .Theme = services_.Context().Styles().Theme()};
    // A local of the coroutine, so it can still be read after the part is gone. It has to be asked
    // before any member is used again.
    const std::weak_ptr<const bool> alive = alive_;
    QWidget* owner = &services_.Window();
    const BarcodeValueOutcome outcome
        = co_await BarcodeValueDialog::Edit(services_.Context(), owner, std::move(dialog));
    if (alive.expired()) {
        co_return;
    }
    // The template has its own dialog, which is another wait, so the part is checked once more
    // after it.
    if (outcome.TemplateRequested && mark.Current(author)) {
        co_await qr_.Edit(id);
        if (alive.expired()) {
            co_return;
        }
    }
    // Needs a counter that was bound at the opening, a number in the outcome and the same load of
    // the label. It does not ask for the barcode to be unchanged, as the value step below does.
    if (outcome.Result && bound && bound->Counter && outcome.Bound && outcome.Counter && BarcodeValueSameLoad(mark, author)) {
        const FieldCounterStore store = FieldCounterStore::OfProfile();
        // Read from the store now, not taken from the opening, because the number may have moved
        // on while the dialog stood.
        const std::int64_t next = store.Shown(bound->Variable);
        // If the store shows 42 and the outcome says 42, there is neither a question nor an edit.
        // With 40 the user is asked first; 50 is allowed at once.
        if (*outcome.Counter != next) {
            const bool allowed = co_await CounterBackAllowed(bound->Variable, *outcome.Counter, next);
            if (alive.expired()) {
                co_return;
            }
            // Checked again because the question was a wait too, and another label may have been
            // opened meanwhile.
            if (allowed && BarcodeValueSameLoad(mark, author)) {
                const std::string variableId = ValueRules::S(bound->Variable, "id");
                // The store first: a store that refuses the number leaves the label's start as it was.
                store.Set({{variableId, *outcome.Counter}});
                author.Edit([&](Json& document) {
                    // Looked up by id in the live document, since bound->Variable is only a copy
                    // from the opening.
                    for (Json& variable : document["variables"]) {
                        if (ValueRules::S(variable, "id") == variableId) {
                            variable["start"] = *outcome.Counter;
                        }
                    }
                });
            }
        }
    }
    // The whole element is compared with the copy from the opening, so a barcode changed in any
    // way meanwhile, even just moved, keeps its value. An unchanged text makes no edit.
    if (outcome.Result && mark.Current(author) && ValueRules::S(*outcome.Result, "barcodeValue") != before
        && BarcodeValueElement(author.Elements(), id) == opening) {
        const std::string value = ValueRules::S(*outcome.Result, "barcodeValue");
        author.Edit([&](Json& document) {
            for (Json& element : document["elements"]) {
                if (ValueRules::S(element, "id") == id) {
                    element["barcodeValue"] = value;
                    // In the same edit as the value, so the label never stands with a new value in
                    // the frame of the old one.
                    BarcodePolicy::CustomFrame(element);
                }
            }
        });
    }
    // Reached after a cancelled dialog too, so the keyboard returns to the canvas either way.
    if (services_.Window().isVisible()) {
        services_.Canvas().setFocus();
    }
}

QCoro::Task<bool> BarcodeSection::CounterBackAllowed(Json counter, std::int64_t next, std::int64_t current)
{
    QWidget* owner = &services_.Window();
    co_return co_await NumberQuestions::CounterBackAllowed(services_.Context(), owner, std::move(counter), next, current);
}

}
