// A barcode's value edited in its dialog, then the outcome applied to the label it was opened for:
// the QR template asked for, the bound counter's next number, then the value itself.
#include "mainwindow/TamselShell.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "canvas/PaperCanvas.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "mainwindow/barcodes/BarcodeValueDialog.h"
#include "mainwindow/barcodes/CounterBackQuestion.h"
#include "mainwindow/placing/DocumentMark.h"
#include "mainwindow/placing/QrTemplates.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QPointer>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Returns a copy of the first element with this id, so the caller can hold it while a dialog is
// open and compare it afterwards with what the document then contains. The result is nullopt when
// no element matches.
std::optional<Json> BarcodeValueElement(const Orvane::Editor::ElementList& elements, const std::string& id)
{
    // The first match ends the search, so a later element with the same id is never looked at.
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
        // The token has to equal the whole value: a value that has other text around the token
        // matches no variable and counts as unbound.
        const std::string name = ValueRules::S(variable, "name");
        if (DocumentFields::Token(name) != value) {
            continue;
        }
        // Values are worked out only once a variable has matched, with counters read through the
        // profile's shown numbers.
        const DocumentFields::ValueMap values
            = DocumentFields::Values(document, PrintClock::Now(), FieldCounterStore::ShownInProfile);
        const auto shown = values.find(name);
        // Shown falls back to an empty string when the value map has no entry under this name.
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

// The id is taken by value because the coroutine uses it after several suspensions, when a
// caller's string could be gone. The template, the counter and the value are handled in that
// order, and each step checks its conditions again because the label may have changed during the
// wait before it.
QCoro::Task<> TamselShell::EditBarcodeValue(std::string id)
{
    // This snapshot seeds the dialog and is also the yardstick at the end: the new value is
    // written only if the element still equals it.
    const std::optional<Json> opening = BarcodeValueElement(author_.Elements(), id);
    if (!opening || !Orvane::Core::DocumentValues::Barcode(opening->value("kind", std::string()))
        || !Orvane::Core::AuthoringValues::Editable(*opening)) {
        co_return;
    }
    // Taken before the dialog opens, so that later checks refer to the label the dialog was opened
    // for.
    const DocumentMark mark = DocumentMark::Of(author_);
    const std::string before = ValueRules::S(*opening, "barcodeValue");
    std::optional<BarcodeBoundVariable> bound = BarcodeValueBound(*author_.Document()->CurrentShared(), before);
    BarcodeValueOpening dialog {.Element = *opening, .Bound = bound, .Theme = styles_.Theme()};
    // Becomes null if the shell is destroyed while a dialog is open, so it is tested after the
    // awaits before any member is touched.
    const QPointer<TamselShell> alive(this);
    const BarcodeValueOutcome outcome = co_await BarcodeValueDialog::Edit(context_, this, std::move(dialog));
    if (!alive) {
        co_return;
    }
    if (outcome.TemplateRequested && mark.Current(author_)) {
        co_await qrTemplates_->Edit(id);
        if (!alive) {
            co_return;
        }
    }
    if (outcome.Result && bound && bound->Counter && outcome.Bound && outcome.Counter && BarcodeValueSameLoad(mark, author_)) {
        const FieldCounterStore store = FieldCounterStore::OfProfile();
        // The number is read again after the dialog closes, so the choice is compared with the
        // store's present number and not with the one shown on opening. Equal numbers need neither
        // a question nor a write.
        const std::int64_t next = store.Shown(bound->Variable);
        if (*outcome.Counter != next) {
            // The chosen number goes first and the stored one second. With 12 in the store and 5
            // entered, the call receives 5 as next and 12 as current.
            const bool allowed = co_await CounterBackAllowed(bound->Variable, *outcome.Counter, next);
            if (!alive) {
                co_return;
            }
            // The question was another suspension, so the label is checked once more before the
            // store and the document are changed.
            if (allowed && BarcodeValueSameLoad(mark, author_)) {
                const std::string variableId = ValueRules::S(bound->Variable, "id");
                // The store first: a store that refuses the number leaves the label's start as it was.
                store.Set({{variableId, *outcome.Counter}});
                author_.Edit([&](Json& document) {
                    for (Json& variable : document["variables"]) {
                        if (ValueRules::S(variable, "id") == variableId) {
                            variable["start"] = *outcome.Counter;
                        }
                    }
                });
            }
        }
    }
    // Nothing is written when the value is unchanged, or when the element differs in any way from
    // the opening snapshot; a change made meanwhile wins over the dialog's result.
    if (outcome.Result && mark.Current(author_) && ValueRules::S(*outcome.Result, "barcodeValue") != before
        && BarcodeValueElement(author_.Elements(), id) == opening) {
        const std::string value = ValueRules::S(*outcome.Result, "barcodeValue");
        // Only barcodeValue is taken from the dialog's result. CustomFrame runs after the
        // assignment, so it sees the element with its new value.
        author_.Edit([&](Json& document) {
            for (Json& element : document["elements"]) {
                if (ValueRules::S(element, "id") == id) {
                    element["barcodeValue"] = value;
                    BarcodePolicy::CustomFrame(element);
                }
            }
        });
    }
    if (isVisible()) {
        canvas_->setFocus();
    }
}

// When CounterBackQuestion has no text for this pair of numbers the change is allowed without
// asking; otherwise the user's answer decides.
QCoro::Task<bool> TamselShell::CounterBackAllowed(Json counter, std::int64_t next, std::int64_t current)
{
    const std::optional<std::string> question = CounterBackQuestion::Text(counter, next, current);
    if (!question) {
        co_return true;
    }
    std::string id = "counter-back";
    std::string yes = "Уменьшить номер";
    co_return co_await Dialogs::Confirm(context_, this, id, *question, yes);
}

}
