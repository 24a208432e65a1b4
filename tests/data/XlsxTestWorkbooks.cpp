// Small workbooks written by tests, from a few templates of their parts.
#include "XlsxTestWorkbooks.h"

#include "core/services/TamselError.h"
#include "data/xlsx/Workbook.h"

#include <algorithm>

namespace XlsxTestWorkbooks {

using TestSupport::UpdateArchive::File;

// Assembles XLSX archives from text templates and runs the reader over them. Workbook builds the
// list of parts from one row text per sheet, With swaps, adds or removes a part, Save zips the
// result into a folder, and ReadFirstSheet and Refusal open that file for the table or the error
// text. Sheet names, relationship ids and part paths are tied together by position alone. The
// templates insert their text unescaped, so a test can write broken XML as easily as valid XML.
std::string SheetXml(std::string_view rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + std::string(MainNamespace)
        + "\"><sheetData>" + std::string(rows) + "</sheetData></worksheet>";
}

std::string WorkbookXml(const std::vector<std::string>& sheetNames, std::string_view properties)
{
    std::string xml = "<workbook xmlns=\"" + std::string(MainNamespace) + "\" xmlns:r=\""
        + std::string(RelationshipsNamespace) + "\">" + std::string(properties) + "<sheets>";
    for (std::size_t i = 0; i < sheetNames.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        // This id has to match the one RelationshipsXml gives to the target at the same position;
        // otherwise the name would lead to another sheet's part.
        xml += "<sheet name=\"" + sheetNames[i] + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    }
    return xml + "</sheets></workbook>";
}

std::string RelationshipsXml(const std::vector<std::string>& targets)
{
    std::string xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < targets.size(); ++i) {
        xml += "<Relationship Id=\"rId" + std::to_string(i + 1)
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\""
            + targets[i] + "\"/>";
    }
    return xml + "</Relationships>";
}

// An item's position is the index that a cell of type s stores, starting at 0.
std::string SharedStringsXml(const std::vector<std::string>& items)
{
    std::string xml = "<sst xmlns=\"" + std::string(MainNamespace) + "\">";
    for (const std::string& item : items) {
        xml += "<si>" + item + "</si>";
    }
    return xml + "</sst>";
}

// Each entry of styleFormats is the raw attribute text of one xf, so a test can leave numFmtId out
// or give it a bad value. Its position is the number a cell puts in s.
std::string StylesXml(std::string_view numberFormats, const std::vector<std::string>& styleFormats)
{
    std::string xml = "<styleSheet xmlns=\"" + std::string(MainNamespace) + "\"><numFmts>" + std::string(numberFormats)
        + "</numFmts><cellXfs>";
    for (const std::string& format : styleFormats) {
        xml += "<xf " + format + "/>";
    }
    return xml + "</cellXfs></styleSheet>";
}

// Shared strings and styles are not written here; a test that needs them adds the part through
// With.
Entries Workbook(const std::vector<std::string>& sheets)
{
    std::vector<std::string> names;
    std::vector<std::string> targets;
    Entries entries {File("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        names.push_back("Лист" + std::to_string(i + 1));
        targets.push_back("worksheets/sheet" + std::to_string(i + 1) + ".xml");
        // Relationship targets are relative to xl, so worksheets/sheet1.xml is stored as
        // xl/worksheets/sheet1.xml.
        entries.push_back(File("xl/" + targets.back(), SheetXml(sheets[i])));
    }
    entries.push_back(File("xl/workbook.xml", WorkbookXml(names)));
    entries.push_back(File("xl/_rels/workbook.xml.rels", RelationshipsXml(targets)));
    return entries;
}

// Works on its own copy, so the caller's entries can serve for another variant. A replaced entry
// moves to the end, and removing a name that is not there changes nothing.
Entries With(Entries entries, const std::string& name, std::optional<std::string> content)
{
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.Name == name; });
    if (found != entries.end()) {
        entries.erase(found);
    }
    if (content) {
        entries.push_back(File(name, *content));
    }
    return entries;
}

std::string Save(const TempFolder& folder, const Entries& entries, const std::string& name)
{
    const std::vector<unsigned char> bytes = TestSupport::UpdateArchive::Zip(entries);
    return folder.Write(name, std::string(bytes.begin(), bytes.end()));
}

Tamsel::TableData ReadFirstSheet(const TempFolder& folder, const Entries& entries)
{
    Tamsel::TableReader::Workbook workbook(Tamsel::Paths::Selection(Save(folder, entries), false));
    // Needs at least one sheet, since front() has nothing to return from an empty list.
    return workbook.Read(workbook.Sheets().front().Path);
}

// Only InvalidDataError becomes text. Another kind of exception leaves the function and fails the
// test, so it cannot pass for a refusal.
std::string Refusal(const TempFolder& folder, const Entries& entries)
{
    try {
        ReadFirstSheet(folder, entries);
    } catch (const Tamsel::InvalidDataError& refusal) {
        return refusal.what();
    }
    return "";
}

}
