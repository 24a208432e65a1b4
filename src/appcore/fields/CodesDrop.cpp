// A product's marking codes dropped onto the label.
#include "appcore/fields/CodesDrop.h"

#include "appcore/fields/FieldMaking.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// Returns nullptr both for no element under the pointer and for one that is not a barcode; either
// way the caller makes a new barcode. An id the document lacks is an error instead.
const Json* BarcodeTarget(const Json& document, const std::optional<std::string>& targetId)
{
    if (!targetId) {
        return nullptr;
    }
    const Json* target = Orvane::Core::DocumentValues::ElementWithId(document, *targetId);
    if (target == nullptr) {
        throw TamselError("STALE_TEXT", "");
    }
    return Orvane::Core::DocumentValues::Barcode(ValueRules::S(*target, "kind")) ? target : nullptr;
}

// The product's marking-code field: the label's own (its name), or a new one put in `made`.
std::string CodesFieldName(const FieldRefs& fields, const std::string& gtin, std::optional<Json>& made)
{
    // Both the kind and the GTIN must match, so dropping the same product again reuses its field
    // instead of adding a second one.
    const auto existing = std::find_if(fields.begin(), fields.end(), [&gtin](const Json& field) {
        return DocumentFields::IsHonestSign(field) && DocumentFields::Gtin(field) == gtin;
    });
    if (existing != fields.end()) {
        return ValueRules::S(*existing, "name");
    }
    // Checked only when a field must be added: a label already at the limit still takes a product
    // whose field it has.
    FieldMaking::CheckRoomForField(fields.size());
    made = FieldMaking::NewField("honestSign", FieldMaking::UniqueFieldName(fields, "Код Честного знака"));
    (*made)["gtin"] = gtin;
    return ValueRules::S(*made, "name");
}

}

DropDecision DropCodes(const Json& document, const CodesDrop& drop, const ElementMaker& newElement)
{
    const Json* target = BarcodeTarget(document, drop.TargetId);
    // Comes before the field is looked up or made, so a refused drop cannot fail on the field
    // limit. The decision then carries the text and no edit.
    if (target != nullptr && !Orvane::Core::AuthoringValues::Editable(*target)) {
        return {LockedTargetText(ValueRules::S(*target, "name")), std::nullopt};
    }
    LabelDropEdit edit;
    // Fills `edit.NewField` only when the label has no field for this GTIN. The document itself is
    // not touched; the changes travel in the returned edit.
    const std::string token = DocumentFields::Token(CodesFieldName(DocumentFields::List(document), drop.Gtin, edit.NewField));
    if (target != nullptr) {
        // The existing barcode keeps its id and place; its value is replaced by the token and its
        // kind by the matrix kind.
        edit.Target = LabelDropEdit::Change {ValueRules::S(*target, "id"), "barcodeValue", token, drop.MatrixKind};
        edit.Selected = edit.Target->Id;
    } else {
        Json barcode = newElement(drop.MatrixKind);
        barcode["barcodeValue"] = token;
        DropPlacement::PlaceAt(barcode, drop.Point);
        // The id must be read before `barcode` is moved into the edit on the next line.
        edit.Selected = ValueRules::S(barcode, "id");
        edit.NewElement = std::move(barcode);
    }
    return {std::nullopt, std::move(edit)};
}

}
