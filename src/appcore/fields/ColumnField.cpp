// Fields that show a table column: which column names may become one, the field's name and the
// field itself.
#include "appcore/fields/ColumnField.h"

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::Json;
namespace Utf16 = Orvane::Core::Utf16;

namespace {

// Every control character is a single UTF-16 unit.
bool IsControlCharacter(char16_t unit) { return unit <= 0x1F || (unit >= 0x7F && unit <= 0x9F); }

}

void ColumnField::CheckColumn(std::string_view column)
{
    // The limit counts UTF-16 units, not the bytes of the UTF-8 name: 200 Cyrillic letters take
    // 400 bytes but 200 units, and pass.
    const std::u16string units = Utf16::ToUtf16(column);
    if (units.size() > ColumnLimit || std::any_of(units.begin(), units.end(), IsControlCharacter)) {
        throw InvalidDataError("Название столбца слишком длинное для поля этикетки.");
    }
}

const Json* ColumnField::Find(const FieldRefs& variables, std::string_view column)
{
    for (const Json& variable : variables) {
        if (Orvane::Core::DocumentFields::IsColumn(variable)) {
            const auto found = variable.find("column");
            // The type is tested before `get_ref`, which throws on a value that is not a string;
            // such a variable is passed over.
            if (found != variable.end() && found->is_string() && found->get_ref<const std::string&>() == column) {
                // Points into `variables`, so it is valid only while that list stays unchanged.
                return &variable;
            }
        }
    }
    return nullptr;
}

std::string ColumnField::Name(std::string_view column)
{
    std::u16string units = Utf16::ToUtf16(column);
    // Removal comes before trimming because it can bare blanks at the ends: "{ Цена }" becomes "
    // Цена " and then "Цена".
    std::erase_if(units, [](char16_t unit) {
        return unit == u'{' || unit == u'}' || IsControlCharacter(unit);
    });
    std::string name(WhiteSpaceText::Trim(Utf16::ToUtf8(units)));
    if (Utf16::Length(name) > NameLimit) {
        // The cut can fall just after a blank, hence the second trim; the result may be shorter
        // than 37 units.
        name = std::string(WhiteSpaceText::Trim(Utf16::Prefix(name, NameLimit)));
    }
    // A column named "{}" loses everything above and gets this stand-by name.
    return name.empty() ? "Столбец" : name;
}

Json ColumnField::New(const FieldRefs& variables, std::string_view column, std::string_view sample)
{
    Json field = FieldMaking::NewField("column", FieldMaking::UniqueFieldName(variables, Name(column)));
    // The column's full name is stored, braces included, since Find compares it exactly; only the
    // field's own name is cleaned and shortened. CheckColumn is not called here.
    field["column"] = column;
    field["sample"] = Utf16::Prefix(sample, SampleLimit);
    return field;
}

}
