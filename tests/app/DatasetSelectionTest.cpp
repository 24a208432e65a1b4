// Clicks on a list of several selectable rows: plain, Ctrl and Shift, and rows that went away.
#include "toolkit/rows/DatasetSelection.h"

#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Tamsel::DatasetSelection;
using Keys = std::vector<std::string>;

// Stands for the list as displayed. Ranges and the first selected row are worked out in this
// order, so the expected keys below depend on b, c and d being neighbours.
const Keys Shown {"a", "b", "c", "d"};

// One click as a table row: toggle is the Ctrl key, range is Shift, and both may be set. The false
// defaults let a plain click be written as just its key.
struct Click {
    std::string key;
    bool toggle = false;
    bool range = false;
};

TEST(DatasetSelectionTest, ClicksFollowTheDesktopRules)
{
    const struct {
        const char* name;
        std::vector<Click> clicks;
        Keys selected;
        std::optional<std::string> anchor;
        // What the last Select returned, which is not the anchor: after b and then Shift on d, the
        // anchor is still b while the current row is d.
        std::optional<std::string> current;
    } rows[] {
        {"plain click selects one", {{"b"}, {"c"}}, {"c"}, "c", "c"},
        {"shift from the anchor", {{"b"}, {"d", false, true}}, {"b", "c", "d"}, "b", "d"},
        {"shift back past the anchor replaces the range", {{"b"}, {"d", false, true}, {"a", false, true}}, {"a", "b"}, "b", "a"},
        {"ctrl adds", {{"b"}, {"d", true}}, {"b", "d"}, "d", "d"},
        {"ctrl twice removes, the anchor stays", {{"b", true}, {"b", true}}, {}, "b", std::nullopt},
        {"ctrl removing gives the first selected in display order", {{"d"}, {"b", true}, {"d", true}}, {"b"}, "d", "b"},
        {"ctrl and shift add the range", {{"a"}, {"c", true}, {"d", true, true}}, {"a", "c", "d"}, "c", "d"},
        {"shift without an anchor selects the row alone", {{"c", false, true}}, {"c"}, std::nullopt, "c"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new selection per case, because the anchor and keys left by one case would change the
        // ranges of the next.
        DatasetSelection selection;
        std::optional<std::string> current;
        for (const Click& click : row.clicks) {
            current = selection.Select(Shown, click.key, click.toggle, click.range);
        }
        EXPECT_EQ(selection.Keys(), row.selected);
        EXPECT_EQ(selection.Anchor(), row.anchor);
        EXPECT_EQ(current, row.current);
    }
}

TEST(DatasetSelectionTest, RowsNoLongerShownAreDroppedAtTheNextClick)
{
    DatasetSelection selection;
    selection.Set(Keys {"a", "b"});
    // Ctrl on c with a and b selected, in a list that now shows b and c: a is dropped, b stays and
    // c joins.
    EXPECT_EQ(selection.Select(Keys {"b", "c"}, "c", true, false), "c");
    EXPECT_EQ(selection.Keys(), (Keys {"b", "c"}));

    // An anchor that went away: the range starts at the clicked row.
    selection.Set(Keys {"x"});
    EXPECT_EQ(selection.Select(Shown, "b", false, true), "b");
    EXPECT_EQ(selection.Keys(), (Keys {"b"}));
    // The fallback to the clicked row leaves the anchor itself at x.
    EXPECT_EQ(selection.Anchor(), "x");
}

TEST(DatasetSelectionTest, AClickOnARowThatVanishedChangesNothing)
{
    DatasetSelection selection;
    selection.Select(Shown, "b", false, false);
    try {
        // The list passed with the click no longer holds b, so Select throws, and the keys and
        // anchor from the earlier click must survive it.
        selection.Select(Keys {"a", "c"}, "b", false, false);
        FAIL() << "the vanished row was taken";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), "Набор уже недоступен");
    }
    EXPECT_EQ(selection.Keys(), (Keys {"b"}));
    EXPECT_EQ(selection.Anchor(), "b");
}

TEST(DatasetSelectionTest, SetReplacesTheSelectionOnceEachWithTheFirstAsAnchor)
{
    DatasetSelection selection;
    selection.Select(Shown, "a", false, false);
    // Keys keep the order given, not the display order, and repeats collapse: c, b, c becomes c,
    // b. The first one is returned as the current row.
    EXPECT_EQ(selection.Set(Keys {"c", "b", "c"}), "c");
    EXPECT_EQ(selection.Keys(), (Keys {"c", "b"}));
    // An empty set clears the anchor too, so there is no current row to return.
    EXPECT_EQ(selection.Set(Keys {}), std::nullopt);
    EXPECT_TRUE(selection.Keys().empty());
    EXPECT_EQ(selection.Anchor(), std::nullopt);
}

}
