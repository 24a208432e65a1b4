// The token a field dragged or picked from the data panel puts into a text edited on the label.
#include "appcore/fields/InlineTokenFor.h"

#include "appcore/fields/ColumnField.h"
#include "appcore/fields/DropPayload.h"
#include "appcore/fields/FieldMaking.h"
#include "appcore/fields/InlineFields.h"
#include "appcore/shell/ShellTables.h"
#include "core/document/DocumentFields.h"
#include "core/json/ValueRules.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// The outcome for a field that already exists: the token alone, with no field to append and no
// message.
InlineTokenOutcome FieldToken(const Json& field)
{
    return {DocumentFields::Token(ValueRules::S(field, "name")), {}, {}};
}

InlineTokenOutcome WithMadeField(Json field)
{
    InlineTokenOutcome outcome = FieldToken(field);
    // The token is built from the name first, because this move empties `field`.
    outcome.MadeField = std::move(field);
    return outcome;
}

// A kind not in the table of variable kinds gives an empty outcome, so DefaultVariable is never
// asked for a kind the table lacks. The caption found there is the base of the name, numbered from
// 2 when it is taken.
InlineTokenOutcome NewVariableToken(const FieldRefs& fields, std::string_view kind)
{
    const auto& kinds = ShellTables::VariableKinds();
    const auto found
        = std::find_if(kinds.begin(), kinds.end(), [kind](const VariableKind& row) { return row.Kind == kind; });
    if (found == kinds.end()) {
        return {};
    }
    // `fields` includes the pending ones: 60 in the document and 4 pending already fill a limit of
    // 64.
    FieldMaking::CheckRoomForField(fields.size());
    return WithMadeField(FieldMaking::DefaultVariable(kind, FieldMaking::UniqueFieldName(fields, found->Caption)));
}

// An entry without an id, or with one that is no string, is skipped. An unknown id gives an empty
// outcome, not an error.
InlineTokenOutcome VariableToken(const FieldRefs& fields, std::string_view id)
{
    const auto found = std::find_if(fields.begin(), fields.end(), [id](const Json& field) {
        const auto ownId = field.find("id");
        return ownId != field.end() && ownId->is_string() && ownId->get_ref<const std::string&>() == id;
    });
    return found != fields.end() ? FieldToken(*found) : InlineTokenOutcome{};
}

InlineTokenOutcome ColumnToken(const FieldRefs& fields, std::string_view column, std::string_view sample)
{
    ColumnField::CheckColumn(column);
    // The search covers pending fields too, so a column put into the text twice during one editing
    // uses the same new field. The sample then plays no part, as it serves only a field being
    // made.
    if (const Json* existing = ColumnField::Find(fields, column)) {
        return FieldToken(*existing);
    }
    FieldMaking::CheckRoomForField(fields.size());
    return WithMadeField(ColumnField::New(fields, column, sample));
}

}

// Nothing is changed here: a made field is only returned, and the next call sees it only if the
// caller has added it to `pending`.
InlineTokenOutcome InlineTokenFor(
    const Json& document, std::span<const Json> pending, std::string_view key, std::string_view sample)
{
    const DropPayload payload = DropPayload::Read(key);
    // Answered before any field is looked up, since a marking code never gives a token in a text.
    if (payload.Kind == DropPayload::Kinds::MarkingCodes) {
        return {{}, {}, "Код маркировки ставится только на штрихкод GS1 DataMatrix"};
    }
    const FieldRefs fields = InlineFieldList(document, pending);
    if (payload.Kind == DropPayload::Kinds::Column) {
        return ColumnToken(fields, payload.Rest, sample);
    }
    const std::string_view id = payload.Rest;
    // Tested before the id lookup, because behind this prefix stands a kind, which would be
    // searched for in vain among the ids.
    if (id.starts_with(DropPayload::NewVariablePrefix)) {
        return NewVariableToken(fields, id.substr(DropPayload::NewVariablePrefix.size()));
    }
    return VariableToken(fields, id);
}

}
