// The sheets of a workbook: the workbook part's sheet list joined with its internal relationships.
#include "data/xlsx/WorkbookIndex.h"

#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"
#include "data/xlsx/Damaged.h"
#include "data/xlsx/PartPath.h"
#include "data/xlsx/XlsxNamespaces.h"

#include <unicode/uchar.h>

#include <map>
#include <optional>
#include <set>

namespace Tamsel::Xlsx {

namespace {

// Reads two parts and joins them: the workbook part gives sheet names with relationship ids, the
// relationships part gives a target for each id. The join keeps the workbook's order and drops
// sheets whose id has no internal target. Only the sheets left are checked for empty or repeated
// names and paths, so a dropped sheet cannot cause a refusal by its name.
constexpr const char* StrictWorkbook
    = "Книга сохранена как «строгий XLSX». Сохраните её как обычную книгу Excel (.xlsx)";
constexpr const char* NoSheets = "В книге нет доступных листов. Сохраните нужные данные на отдельном листе и повторите "
                                 "импорт.";
constexpr const char* SheetNamesOrPaths = "У листов книги повторяются или отсутствуют имена либо пути. Сохраните нужный "
                                          "лист в отдельной книге и повторите импорт.";

// A missing attribute stays distinct from an empty one: a missing name is Damaged, while an empty
// name gets the message about sheet names.
struct ListedSheet {
    std::optional<std::string> Name;
    std::optional<std::string> Id;
};

struct WorkbookPart {
    std::string RootNamespace;
    bool Date1904 = false;
    std::vector<ListedSheet> Sheets;
};

// Copies the text, because the listed sheets outlive the reader the view came from; an absent
// value stays absent.
std::optional<std::string> Owned(std::optional<std::string_view> text)
{
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

WorkbookPart ReadWorkbookPart(const WorkbookParts& parts, Orvane::Core::OperationAccounting& accounting)
{
    WorkbookPart workbook;
    // A default stop token never reports a request, so this read runs to its end.
    const auto reader = parts.Reader("xl/workbook.xml", accounting, {});
    bool root = true;
    while (reader->Read()) {
        if (reader->Kind() != AccountedXmlReader::Node::Element) {
            continue;
        }
        // The first element met is the root; its namespace later tells a strict workbook from an
        // ordinary one.
        if (root) {
            workbook.RootNamespace = reader->NamespaceUri();
            root = false;
        }
        if (reader->Is(Namespaces::Main, "workbookPr")) {
            const auto flag = reader->Attribute("date1904");
            // Only "1" and "true" set the flag; a missing attribute or another value leaves it as
            // it was.
            workbook.Date1904 = workbook.Date1904 || flag == "1" || flag == "true";
        } else if (reader->Is(Namespaces::Main, "sheet")) {
            // The id is looked up in the relationships namespace, so an unprefixed id attribute is
            // not mistaken for it.
            workbook.Sheets.push_back({Owned(reader->Attribute("name")),
                Owned(reader->Attribute("id", Namespaces::Relationships))});
        }
    }
    return workbook;
}

// Relationship id -> target, for the internal relationships among the root's children.
std::map<std::string, std::string> ReadRelationships(
    const WorkbookParts& parts, Orvane::Core::OperationAccounting& accounting)
{
    std::map<std::string, std::string> targets;
    const auto reader = parts.Reader("xl/_rels/workbook.xml.rels", accounting, {});
    while (reader->Read()) {
        // External relationships are skipped before the check for Id and Target, so an incomplete
        // one does no harm, and a sheet that refers to one finds no target.
        if (reader->Kind() != AccountedXmlReader::Node::Element || reader->Depth() != 1
            || reader->LocalName() != "Relationship" || reader->Attribute("TargetMode") == "External") {
            continue;
        }
        const auto id = reader->Attribute("Id");
        const auto target = reader->Attribute("Target");
        if (!id || !target) {
            throw Damaged("a relationship without Id or Target");
        }
        // try_emplace keeps the first target and reports the repeat; otherwise a sheet could
        // quietly be tied to either of two parts.
        if (!targets.try_emplace(std::string(*id), *target).second) {
            throw Damaged("relationship id repeated: " + std::string(*id));
        }
    }
    return targets;
}

// The name with every letter in upper case, as an ordinal comparison that ignores case sees it.
std::u32string CaseFolded(const std::string& name)
{
    std::u32string folded = Orvane::Core::Utf16::CodePoints(name);
    for (char32_t& c : folded) {
        // Maps one code point to one, so the length stays the same: "ß" remains "ß" and does not
        // equal "SS".
        c = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
    }
    return folded;
}

}

WorkbookIndex ReadWorkbookIndex(const WorkbookParts& parts, Orvane::Core::OperationAccounting& accounting)
{
    const WorkbookPart workbook = ReadWorkbookPart(parts, accounting);
    const std::map<std::string, std::string> targets = ReadRelationships(parts, accounting);
    // Has to come before the test for no sheets: a strict workbook's elements are in another
    // namespace, so its list is empty and the user would get the wrong advice.
    if (workbook.RootNamespace == Namespaces::StrictMain) {
        throw InvalidDataError(StrictWorkbook);
    }
    WorkbookIndex index;
    index.Date1904 = workbook.Date1904;
    for (const ListedSheet& sheet : workbook.Sheets) {
        if (!sheet.Name || !sheet.Id) {
            throw Damaged("a sheet without name or relationship id");
        }
        const auto target = targets.find(*sheet.Id);
        if (target != targets.end()) {
            // Targets are resolved only for listed sheets, so a malformed target of some other
            // relationship does not stop the opening.
            index.Sheets.push_back({*sheet.Name, ResolvePartPath(target->second)});
        }
    }
    if (index.Sheets.empty()) {
        throw InvalidDataError(NoSheets);
    }
    std::set<std::u32string> names;
    // Resolved paths are compared, so "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml"
    // count as the same part.
    std::set<std::string> paths;
    for (const WorkbookSheet& sheet : index.Sheets) {
        // Trimming serves only the test for emptiness: "Data" and "DATA" collide, but "Data" and
        // "Data " are two names, and the index keeps each as written.
        if (WhiteSpaceText::Trim(sheet.Name).empty() || !names.insert(CaseFolded(sheet.Name)).second
            || !paths.insert(sheet.Path).second) {
            throw InvalidDataError(SheetNamesOrPaths);
        }
    }
    return index;
}

}
