// The namespaces of the SpreadsheetML vocabulary the workbook reader knows.
#pragma once

#include <string_view>

namespace Tamsel::Xlsx::Namespaces {

// ECMA-376 Transitional: the only vocabulary read.
inline constexpr std::string_view Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view Relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// ISO/IEC 29500 Strict: refused with its own message.
inline constexpr std::string_view StrictMain = "http://purl.oclc.org/ooxml/spreadsheetml/main";

}
