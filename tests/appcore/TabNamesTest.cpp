// Tab names: the bare title, the file name after an em dash, or the place among tabs of one title.
#include "appcore/shell/TabNames.h"

#include <gtest/gtest.h>

namespace {

using Tamsel::TabName;
using Tamsel::TabTitle;

TEST(TabNamesTest, TabsOfOneTitleAreToldApartByFileOrPlace)
{
    struct Case {
        std::vector<TabTitle> tabs;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        // 0: one tab, bound or not, is its title.
        {{{"Молоко", "/labels/Склад.ov"}}, {"Молоко"}},
        // 1: the second bound to a file named otherwise; a third unbound gets its place.
        {{{"T", std::nullopt}, {"T", "/labels/F.ov"}, {"T", std::nullopt}}, {"T", "T — F.ov", "T (3)"}},
        // 2: a file named as the title tells nothing: the place.
        {{{"T", std::nullopt}, {"T", "/labels/T.ov"}}, {"T", "T (2)"}},
        // 3: the first of a title keeps it even when bound to another name.
        {{{"T", "/labels/F.ov"}, {"T", std::nullopt}}, {"T", "T (2)"}},
        // 4: letter case makes titles different.
        {{{"Молоко", std::nullopt}, {"молоко", std::nullopt}}, {"Молоко", "молоко"}},
        // 5: other titles between do not count in the place.
        {{{"A", std::nullopt}, {"B", std::nullopt}, {"A", std::nullopt}}, {"A", "B", "A (2)"}},
        // 6: untitled tabs share the empty title.
        {{{"", std::nullopt}, {"", std::nullopt}}, {"", " (2)"}},
        // 7: an older form's extension is shown as it is.
        {{{"T", std::nullopt}, {"T", "/labels/T.qdzm"}, {"T", "/labels/Старое.orvane"}}, {"T", "T (2)", "T — Старое.orvane"}},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        for (std::size_t index = 0; index < cases[row].tabs.size(); ++index) {
            EXPECT_EQ(TabName(cases[row].tabs, index), cases[row].names[index]) << index;
        }
    }
}

}
