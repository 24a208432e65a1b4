// The codes of the built-in number format ids, for cells whose workbook defines no code.
#pragma once

#include <string_view>

namespace Tamsel {

// "General" for every id the table does not list.
std::string_view BuiltinFormatCode(int id);

}
