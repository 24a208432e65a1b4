// The codes of the built-in number format ids, for cells whose workbook defines no code.
#include "data/formats/BuiltinFormats.h"

#include <algorithm>
#include <array>

namespace Tamsel {

namespace {

struct BuiltinFormat {
    int Id;
    std::string_view Code;
};

// Ordered by id. Ids 5 to 8, 12, 13, 23 to 36 and 41 to 44 depend on the spreadsheet's locale
// and show as general here.
constexpr std::array<BuiltinFormat, 25> Builtins = {{
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {14, "mm-dd-yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;(#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;(#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
}};

static_assert(std::is_sorted(Builtins.begin(), Builtins.end(),
    [](const BuiltinFormat& left, const BuiltinFormat& right) { return left.Id < right.Id; }));

}

std::string_view BuiltinFormatCode(int id)
{
    const auto found = std::lower_bound(Builtins.begin(), Builtins.end(), id,
        [](const BuiltinFormat& format, int wanted) { return format.Id < wanted; });
    if (found != Builtins.end() && found->Id == id) {
        return found->Code;
    }
    return "General";
}

}
