// Small workbooks written by tests: the few parts a reader needs, each replaceable to make a hostile case.
#pragma once

#include "data/TableData.h"
#include "support/TempFolder.h"
#include "support/UpdateArchive.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XlsxTestWorkbooks {

using Entries = std::vector<TestSupport::UpdateArchive::Entry>;

inline constexpr std::string_view MainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view RelationshipsNamespace
    = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A worksheet part around the rows (the inside of sheetData).
std::string SheetXml(std::string_view rows);
// The workbook part listing the sheets as rId1, rId2 ... in order.
std::string WorkbookXml(const std::vector<std::string>& sheetNames, std::string_view properties = "");
// The relationships rId1, rId2 ... to these targets, internal.
std::string RelationshipsXml(const std::vector<std::string>& targets);
// The shared strings part of the si elements' insides.
std::string SharedStringsXml(const std::vector<std::string>& items);
// A styles part of the numFmts' insides and the numFmtId of each cell style.
std::string StylesXml(std::string_view numberFormats, const std::vector<std::string>& styleFormats);

// A workbook of one sheet per rows text, named Лист1, Лист2 ..., at xl/worksheets/sheetN.xml.
Entries Workbook(const std::vector<std::string>& sheets);
// The entry of that name replaced (or added), or removed when the content is none.
Entries With(Entries entries, const std::string& name, std::optional<std::string> content);

// The archive written into the folder; its path.
std::string Save(const TempFolder& folder, const Entries& entries, const std::string& name = "book.xlsx");

// The first sheet of the workbook of these rows (shared strings and styles as given).
Tamsel::TableData ReadFirstSheet(const TempFolder& folder, const Entries& entries);
// The InvalidDataError text of opening the workbook and reading its first sheet, "" when it passes.
std::string Refusal(const TempFolder& folder, const Entries& entries);

}
