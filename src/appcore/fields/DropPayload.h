// What a field row, a variable row or a bind-menu item places on the label: a table column's
// name, or a control character with "honest:" and a GTIN, or with "var:" and a variable id.
#pragma once

#include <string>
#include <string_view>

namespace Tamsel {

struct DropPayload {
    enum class Kinds { Column, MarkingCodes, Variable };

    // Before a variable's kind in the id of a variable row not yet in the label ("new:counter").
    static constexpr std::string_view NewVariablePrefix = "new:";

    Kinds Kind = Kinds::Column;
    // The column name, the GTIN or the variable id.
    std::string Rest;

    // The leading U+0001 keeps the two prefixed forms apart from any column name a table allows
    // through as a field.
    static DropPayload Read(std::string_view payload);
};

}
