// The custom number format codes and the format id of every cell style.
#include "data/xlsx/NumberStyles.h"

#include "data/xlsx/Damaged.h"
#include "data/xlsx/XlsxIntegers.h"
#include "data/xlsx/XlsxNamespaces.h"

namespace Tamsel::Xlsx {

namespace {

// Collects, in one forward pass over the styles part, the custom format codes by id and the format
// id of each xf standing directly under a cellXfs element. A cell refers to its style by position,
// so StyleFormats must keep the document's order.
constexpr std::string_view StylesPart = "xl/styles.xml";

}

NumberStyles ReadNumberStyles(
    const WorkbookParts& parts, Orvane::Core::OperationAccounting& accounting, const std::stop_token& stop)
{
    NumberStyles styles;
    if (!parts.Has(StylesPart)) {
        return styles;
    }
    const auto reader = parts.Reader(StylesPart, accounting, stop);
    // The depths of the cellXfs elements open around the reader, innermost last.
    std::vector<int> styleLists;
    while (reader->Read()) {
        if (reader->Kind() == AccountedXmlReader::Node::EndElement) {
            // Deeper elements end first, so an end at the innermost recorded depth closes that
            // cellXfs.
            if (!styleLists.empty() && reader->Depth() == styleLists.back()) {
                styleLists.pop_back();
            }
            continue;
        }
        if (reader->Is(Namespaces::Main, "numFmt")) {
            const std::int32_t id = RequireInteger(reader->Attribute("numFmtId").value_or(""), "numFmtId");
            const auto code = reader->Attribute("formatCode");
            if (!code) {
                throw Damaged("numFmt " + std::to_string(id) + " without formatCode");
            }
            // The code is copied because the attribute's view does not outlast the next Read.
            styles.Codes.insert_or_assign(id, std::string(*code));
        } else if (reader->Is(Namespaces::Main, "xf") && !styleLists.empty()
            && reader->Depth() == styleLists.back() + 1) {
            // An unreadable id still adds an entry, 0, because skipping it would shift the index
            // of every later style.
            styles.StyleFormats.push_back(ParseInteger(reader->Attribute("numFmtId").value_or("")).value_or(0));
        } else if (reader->Is(Namespaces::Main, "cellXfs")) {
            styleLists.push_back(reader->Depth());
        }
    }
    return styles;
}

}
