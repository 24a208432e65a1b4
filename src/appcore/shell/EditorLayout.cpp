// The editor layout's built-in values.
#include "appcore/shell/EditorLayout.h"

#include <algorithm>

namespace Tamsel {

double PanelWidthRange::Clamp(double width) const
{
    // In LeftWidthRange, 150 becomes 180 and 500 becomes 420.
    return std::clamp(width, min, max);
}

bool RightPanelSection(std::string_view key)
{
    // Decided by prefix, not by a table lookup, so a key missing from EditorSectionKeys counts as
    // right too: "ziver" passes, "left.sheet" and "nested.sheet.used" do not.
    return !key.starts_with("left") && !key.starts_with("nested.");
}

std::vector<SectionFold> EditorLayout::BuiltInSections()
{
    std::vector<SectionFold> sections;
    for (const EditorSectionKey& section : EditorSectionKeys) {
        sections.push_back({std::string(section.key), section.openAtStart});
    }
    return sections;
}

std::vector<std::string> EditorLayout::BuiltInRightOrder()
{
    std::vector<std::string> order;
    for (const EditorSectionKey& section : EditorSectionKeys) {
        // Table order carries over: ziver, transform, graphics, text, barcode.
        if (RightPanelSection(section.key)) {
            order.emplace_back(section.key);
        }
    }
    return order;
}

std::vector<std::string> EditorLayout::BuiltInLeftBlocks()
{
    return {LeftBlockKeys.begin(), LeftBlockKeys.end()};
}

}
