// Fields that show a table column: which column names may become one, the field's name and the
// field itself. Lengths count UTF-16 code units, and no cut splits a surrogate pair.
#pragma once

#include "appcore/fields/FieldMaking.h"
#include "core/json/JsonFwd.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Tamsel {

class ColumnField {
public:
    static constexpr std::size_t ColumnLimit = 256;
    static constexpr std::size_t NameLimit = 37;
    static constexpr std::size_t SampleLimit = 1024;

    // InvalidDataError "Название столбца слишком длинное для поля этикетки." for a column name
    // longer than 256 units or holding a control character (U+0000-U+001F, U+007F-U+009F).
    static void CheckColumn(std::string_view column);

    // The first variable of kind "column" showing that column (exact comparison), or nullptr.
    static const Orvane::Core::Json* Find(const FieldRefs& variables, std::string_view column);

    // The column name without braces and control characters, trimmed; its first 37 units trimmed
    // again when longer; "Столбец" when nothing is left. Not yet unique.
    static std::string Name(std::string_view column);

    // A new field for the column, named after it and unique among `variables`, with the sample
    // cut to its first 1024 units.
    static Orvane::Core::Json New(const FieldRefs& variables, std::string_view column, std::string_view sample);
};

}
