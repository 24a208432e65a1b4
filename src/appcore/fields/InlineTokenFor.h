// The token a field dragged or picked from the data panel puts into a text edited on the label,
// with the new field made for it.
#pragma once

#include "core/json/Json.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Tamsel {

struct InlineTokenOutcome {
    // "{" + name + "}" in UTF-8; none when the key gives no token.
    std::optional<std::string> Token;
    // The field made for the token, to append to the pending fields.
    std::optional<Orvane::Core::Json> MadeField;
    // The data panel's message to show instead of a token.
    std::optional<std::string> DataMessage;
};

// The key is a data panel payload: U+0001 "honest:" and a GTIN (a marking code: only the data
// message), U+0001 "var:new:" and a kind (a new variable of one of the four kinds that need no
// data source, named after the kind), U+0001 "var:" and the id of a document or pending variable
// (none for an unknown id), or else a table column name (its field, or a new one holding the
// sample). InvalidDataError for a column name ColumnField refuses, and for a new field when the
// document's and the pending fields together reach the limit.
InlineTokenOutcome InlineTokenFor(const Orvane::Core::Json& document, std::span<const Orvane::Core::Json> pending,
    std::string_view key, std::string_view sample);

}
