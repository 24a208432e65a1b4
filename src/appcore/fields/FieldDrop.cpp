// A table column dropped onto the label.
#include "appcore/fields/FieldDrop.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/fields/ColumnField.h"
#include "appcore/fields/FieldMaking.h"
#include "appcore/fields/TextAfterDrop.h"
#include "appcore/fields/TokenText.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// The column's field: the label's own, or a new one in `made`.
struct ColumnFieldChoice {
    // Empty when the label already has a field for the column; `name` is filled either way, so the
    // token can be written without asking which case it was.
    std::optional<Json> made;
    std::string name;
};

// Looks for a field the label already has before making one, so the same column dropped twice
// shares one field, and a full label still takes a column it already knows. Nothing is written
// into the document here: a made field only travels on in the result.
ColumnFieldChoice ChooseColumnField(const FieldRefs& fields, const ColumnDrop& drop)
{
    ColumnField::CheckColumn(drop.Column);
    if (const Json* existing = ColumnField::Find(fields, drop.Column)) {
        return {std::nullopt, ValueRules::S(*existing, "name")};
    }
    FieldMaking::CheckRoomForField(fields.size());
    Json made = ColumnField::New(fields, drop.Column, drop.Value);
    // Read before `made` is moved into the result, as the name has to outlive that move.
    std::string name = ValueRules::S(made, "name");
    return {std::move(made), std::move(name)};
}

// Needs a token with both its braces: "{Price}" gives "Price".
std::string Unbraced(const std::string& token) { return token.substr(1, token.size() - 2); }

// A refusal is an answer with a text and no edit, unlike the exceptions that DropColumn and
// ChooseColumnField throw.
DropDecision RefusedDrop(std::string text) { return {std::move(text), std::nullopt}; }

// The document is only read: the new element and, if one was made, the new field leave together in
// the edit, so that neither can be applied without the other being at hand.
DropDecision OntoEmptySpace(const Json& document, const ColumnDrop& drop, const ColumnDropServices& services,
    ColumnFieldChoice field)
{
    Json element = services.NewElement("text");
    element["text"] = DocumentFields::Token(field.name);
    element["name"] = field.name;
    DropPlacement::PlaceNewText(element, document, drop.Point);
    LabelDropEdit edit;
    // The id and the made field's name are taken while the objects are still whole; `element` is
    // moved away just below.
    edit.Selected = ValueRules::S(element, "id");
    edit.NewField = std::move(field.made);
    edit.NewElement = std::move(element);
    edit.Message = "Добавлен текст из столбца «" + drop.Column + "»" + std::string(LabelDropEdit::UndoHint);
    return {std::nullopt, std::move(edit)};
}

// Checks run from the target itself (a fillable value, then editable) to the result (number of
// tokens, no change, the barcode test). The edit is built only after all of them, so a refusal
// also discards a field made for this drop.
DropDecision OntoObject(const Json& target, const FieldRefs& fields, const ColumnDrop& drop,
    const ColumnDropServices& services, ColumnFieldChoice field)
{
    const std::string objectName = ValueRules::S(target, "name");
    const auto slot = DocumentFields::Slot(target);
    if (!slot) {
        return RefusedDrop("Поле ставится только на текст или штрихкод.");
    }
    if (!Orvane::Core::AuthoringValues::Editable(target)) {
        return RefusedDrop(LockedTargetText(objectName));
    }
    const bool barcode = *slot == "barcodeValue";
    const std::string token = DocumentFields::Token(field.name);
    const std::string current = ValueRules::S(target, *slot);
    // Tokens of the fields the label had before the drop. A field just made is not among them, so
    // `present` tells what the value held earlier.
    const std::vector<std::string> tokens = FieldTokens(fields);
    const std::vector<std::string> present = PresentTokens(current, tokens);
    std::string value;
    // A text leaves the placing of the token to TextAfterDrop. A barcode is decided here: with one
    // field its token is swapped and the characters around it stay, with none the whole value
    // gives way to the token.
    if (!barcode) {
        TextDrop dropped = TextAfterDrop(current, tokens, token);
        if (dropped.Several) {
            return RefusedDrop(SeveralFieldsInText(objectName));
        }
        value = std::move(dropped.Text);
    } else if (present.size() > 1) {
        return RefusedDrop("В «" + objectName + "» несколько полей. Измените их в «Свойствах»");
    } else {
        // With the new token "{B}", the value "01{A}" becomes "01{B}", while a fixed "12345"
        // becomes just "{B}".
        value = present.empty() ? token : ReplacedEverywhere(current, present.front(), token);
    }
    // Neither a refusal nor an edit, so a drop that would change nothing leaves no change to
    // apply.
    if (value == current) {
        return {};
    }
    // Without a table there are no rows to try, and the drop goes on untested.
    if (barcode && services.Table != nullptr) {
        const auto tested = ColumnBarcodeCheck::Test(target, *services.Table, drop.Column, services.Encode);
        if (!tested.EncodingCell) {
            return RefusedDrop(ColumnBarcodeCheck::RefusalText(
                drop.Column, BarcodePolicy::Title(ValueRules::S(target, "kind")), tested));
        }
        // A made field takes the cell that did encode as its sample, in place of the current row's
        // value it was made with, cut to the sample limit. A field the label already had keeps its
        // own sample.
        if (field.made) {
            (*field.made)["sample"] = Orvane::Core::Utf16::Prefix(*tested.EncodingCell, ColumnField::SampleLimit);
        }
    }
    std::string message = "«" + objectName + "» теперь берёт «" + drop.Column + "»";
    // The former field is named only when there was exactly one; the token is shown without its
    // braces.
    if (present.size() == 1) {
        message += " вместо «" + Unbraced(present.front()) + "»";
    }
    LabelDropEdit edit;
    edit.NewField = std::move(field.made);
    edit.Target = LabelDropEdit::Change {ValueRules::S(target, "id"), std::string(*slot), std::move(value), {}};
    // Copied from the change just set, so this must come after the assignment to `Target`.
    edit.Selected = edit.Target->Id;
    edit.Message = message + std::string(LabelDropEdit::UndoHint);
    return {std::nullopt, std::move(edit)};
}

}

// The field is chosen before the target is looked up, so a refused column name or a full label
// fails first, even when the target is also gone. `fields` holds references, so it is used only
// within this call, while the document stays unchanged.
DropDecision DropColumn(const Json& document, const ColumnDrop& drop, const ColumnDropServices& services)
{
    const FieldRefs fields = DocumentFields::List(document);
    ColumnFieldChoice field = ChooseColumnField(fields, drop);
    if (!drop.TargetId) {
        return OntoEmptySpace(document, drop, services, std::move(field));
    }
    const Json* target = Orvane::Core::DocumentValues::ElementWithId(document, *drop.TargetId);
    // The drop named an element the document does not have. Falling back to empty space would put
    // a text where the user aimed at an object.
    if (target == nullptr) {
        throw TamselError("STALE_TEXT", "");
    }
    return OntoObject(*target, fields, drop, services, std::move(field));
}

}
