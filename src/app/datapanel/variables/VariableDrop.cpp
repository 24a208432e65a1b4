// A variable dropped onto the label.
#include "datapanel/variables/VariableDrop.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/fields/FieldMaking.h"
#include "appcore/fields/TextAfterDrop.h"
#include "appcore/fields/TokenText.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "datapanel/variables/VariableTexts.h"

#include <stdexcept>
#include <utility>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// The variable dropped: the label's own, or a placeholder's new one in `made`.
struct DroppedVariable {
    Json variable;
    // True only for a placeholder, whose variable DropVariable then adds to the label through the
    // edit's NewField.
    bool made = false;
};

// For "new:bestBefore" the kind is the text after the four-character prefix, and a variable with
// default settings is made under a name not yet taken. Any other id has to belong to a variable of
// the label, or the call throws. The document is not touched here.
DroppedVariable ChooseVariable(const FieldRefs& fields, const std::string& id)
{
    if (id.starts_with("new:")) {
        const std::string kind = id.substr(4);
        // Checked before anything is made; an id of an existing variable skips it, since that drop
        // adds no field.
        FieldMaking::CheckRoomForField(fields.size());
        // The kind itself serves as the name's base when the table has no title for it.
        std::string_view title = kind;
        for (const VariableTexts::KindTitle& known : VariableTexts::Kinds) {
            if (known.Kind == kind) {
                title = known.Title;
            }
        }
        return {FieldMaking::DefaultVariable(kind, FieldMaking::UniqueFieldName(fields, title)), true};
    }
    for (const Json& field : fields) {
        if (ValueRules::S(field, "id") == id) {
            return {field, false};
        }
    }
    throw InvalidOperationError("no variable " + id + " in the label");
}

// A decision carries either the refusal text or the edit; this fills the first and leaves the
// second empty.
DropDecision Refused(std::string text) { return {std::move(text), std::nullopt}; }

// The barcode's refusal of the variable's value, or none when it encodes.
std::optional<std::string> BarcodeRefusal(const Json& target, const std::string& name, const std::string& value,
    const ColumnBarcodeCheck::Encode& encode)
{
    // The trial value goes into a copy, so the label's barcode keeps its own value whatever the
    // encoder says.
    Json tried = target;
    tried["barcodeValue"] = value;
    const auto refusal = [&](const std::exception& failure) {
        return "«" + name + "» не подходит для «" + BarcodePolicy::Title(ValueRules::S(target, "kind")) + "»: "
            + TamselError::PlainReason(failure);
    };
    try {
        // The encoder's result is dropped, as only a throw matters. Exceptions of types not caught
        // below go on to the caller.
        encode(tried);
        return std::nullopt;
    } catch (const TamselError& failure) {
        return refusal(failure);
    } catch (const InvalidDataError& failure) {
        return refusal(failure);
    } catch (const std::invalid_argument& failure) {
        return refusal(failure);
    }
}

}

// Works out what a drop would do without changing the document: the outcome is a refusal or a
// LabelDropEdit for the caller to apply. The variable is chosen first, then the path splits into a
// new text on empty space or a change to the element under the pointer. A stale target or an
// unknown id throws instead of being refused.
DropDecision DropVariable(const Json& document, const VariableDropInput& drop, const VariableDropServices& services)
{
    const FieldRefs fields = DocumentFields::List(document);
    DroppedVariable dropped = ChooseVariable(fields, drop.Id);
    const std::string name = ValueRules::S(dropped.variable, "name");
    const std::string token = DocumentFields::Token(name);
    LabelDropEdit edit;
    if (dropped.made) {
        edit.NewField = dropped.variable;
    }
    if (!drop.TargetId) {
        Json element = services.NewElement("text");
        element["text"] = token;
        element["name"] = name;
        // Placed only after its text and name are set, so the element is complete when its
        // position is worked out.
        DropPlacement::PlaceNewText(element, document, drop.Point);
        // The id has to be read before the next line moves the element away.
        edit.Selected = ValueRules::S(element, "id");
        edit.NewElement = std::move(element);
        edit.Message = "Добавлен текст «" + name + "»" + std::string(LabelDropEdit::UndoHint);
        return {std::nullopt, std::move(edit)};
    }
    const Json* target = Orvane::Core::DocumentValues::ElementWithId(document, *drop.TargetId);
    if (target == nullptr) {
        throw TamselError("STALE_TEXT", "");
    }
    const std::string objectName = ValueRules::S(*target, "name");
    const std::optional<std::string_view> slot = DocumentFields::Slot(*target);
    // Tested before the lock, so a locked element with nothing to fill gets the message about its
    // type.
    if (!slot) {
        return Refused("Данные ставятся только на текст или штрихкод.");
    }
    if (!Orvane::Core::AuthoringValues::Editable(*target)) {
        return Refused(LockedTargetText(objectName));
    }
    // A barcode keeps this as its entire new value, replacing what it held. For a text it is
    // overwritten below by the merged result.
    std::string value = token;
    if (*slot == "barcodeValue") {
        // Tried with the value the variable would print now, since that and not the token is what
        // has to be encoded.
        if (std::optional<std::string> refusal = BarcodeRefusal(*target, name, services.Value(dropped.variable), services.Encode)) {
            return Refused(std::move(*refusal));
        }
    } else {
        // These are the tokens of variables already in the label; one just made for a placeholder
        // is not among them and is passed separately as the dropped token.
        std::vector<std::string> tokens = FieldTokens(fields);
        TextDrop text = TextAfterDrop(ValueRules::S(*target, *slot), tokens, token);
        if (text.Several) {
            return Refused(SeveralFieldsInText(objectName));
        }
        value = std::move(text.Text);
    }
    edit.Target = LabelDropEdit::Change {ValueRules::S(*target, "id"), std::string(*slot), std::move(value), {}};
    edit.Selected = edit.Target->Id;
    edit.Message = "«" + objectName + "» теперь показывает «" + name + "»" + std::string(LabelDropEdit::UndoHint);
    return {std::nullopt, std::move(edit)};
}

}
