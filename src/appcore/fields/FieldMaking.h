// New label fields: their default settings, names no other field has, and the limit of 64.
#pragma once

#include "core/fields/FieldValidation.h"
#include "core/json/JsonFwd.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// The variables of a label, as DocumentFields::List gives them, with any not yet written into it.
using FieldRefs = std::vector<std::reference_wrapper<const Orvane::Core::Json>>;

class FieldMaking {
public:
    static constexpr std::size_t FieldLimit = Orvane::Core::FieldValidation::MaxVariables;

    // A variable of one of the four kinds that need no data source ("printDate", "printTime",
    // "bestBefore", "counter") with a fresh id and the kind's default settings; keys in the order
    // id, name, kind, then the kind's own. Any other kind is an InvalidOperationError.
    static Orvane::Core::Json DefaultVariable(std::string_view kind, std::string_view name);
    // A field of any of the six kinds: DefaultVariable's for its four, an empty "column" and
    // "sample" for a table column, an empty "gtin" for a marking code.
    static Orvane::Core::Json NewField(std::string_view kind, std::string_view name);

    // `base` when no variable is named so (exact comparison, so letter case matters), else the
    // first free of base + " 2", base + " 3", …
    static std::string UniqueFieldName(const FieldRefs& variables, std::string_view base);

    // "На этикетке уже 64 поля. Удалите ненужное поле, чтобы добавить новое."
    static std::string FieldLimitText();
    // InvalidDataError with FieldLimitText when a label holding `fields` fields may take no more.
    static void CheckRoomForField(std::size_t fields);
};

}
