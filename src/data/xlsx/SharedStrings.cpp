// Shared strings, one si element at a time: the text of every t below it.
#include "data/xlsx/SharedStrings.h"

#include "core/budgets/OperationAccounting.h"
#include "data/xlsx/XlsxNamespaces.h"
#include "data/xlsx/XmlRecords.h"

namespace Tamsel::Xlsx {

namespace {

// Builds a vector whose positions are the numbers that cells of type "s" look up, so an si element
// without any text still takes its place as an empty string.
constexpr std::string_view SharedStringsPart = "xl/sharedStrings.xml";

}

std::vector<std::string> ReadSharedStrings(
    const WorkbookParts& parts, Orvane::Core::OperationAccounting& accounting, const std::stop_token& stop)
{
    std::vector<std::string> strings;
    if (!parts.Has(SharedStringsPart)) {
        return strings;
    }
    XmlRecords items(parts.Reader(SharedStringsPart, accounting, stop), "si");
    while (items.Next()) {
        AccountedXmlReader& reader = items.Reader();
        std::string text;
        XmlSubtree item(reader);
        while (item.Next()) {
            if (reader.Is(Namespaces::Main, "t")) {
                text += XmlSubtree(reader).Text();
            }
        }
        // The charge comes before the text is kept: 10 UTF-16 units cost 2 x 10 + 48 = 68.
        accounting.Reserve(2 * Utf16Units(text) + 48);
        strings.push_back(std::move(text));
    }
    return strings;
}

}
