// The toolbar row restored from its stored list and moved one child at a time, over the row the
// window builds.
#include "appcore/shell/ToolbarOrder.h"

#include "core/services/TamselError.h"

#include <gtest/gtest.h>

namespace Tamsel {
namespace {

// The built-in row, "" for a separator, with the overflow button at its end.
const std::vector<std::string> BuiltInRow = {"editor.toolbar.new", "editor.toolbar.open", "editor.toolbar.save", "",
    "editor.toolbar.guides", "editor.toolbar.rulers", "", "editor.toolbar.zoomOut", "editor.toolbar.zoomIn",
    "editor.toolbar.fit", "", "editor.toolbar.left", "editor.toolbar.right", "editor.toolbar.more"};

std::vector<ToolbarButtonState> Shown(const std::vector<std::string>& ids)
{
    std::vector<ToolbarButtonState> stored;
    for (const std::string& id : ids) {
        stored.push_back({"editor.toolbar." + id, true});
    }
    return stored;
}

std::vector<std::string> Row(const std::vector<std::string>& ids)
{
    std::vector<std::string> row;
    for (const std::string& id : ids) {
        row.push_back(id.empty() || id.starts_with("editor.") ? id : "editor.toolbar." + id);
    }
    return row;
}

TEST(ToolbarOrder, RestoreKeepsFixedButtonsAndSlotsAndPlacesNewerButtonsAfterTheirPredecessor)
{
    const struct {
        const char* name;
        std::vector<ToolbarButtonState> stored;
        std::vector<std::string> row;
    } cases[] = {
        {"nothing stored", {}, BuiltInRow},
        {"the stored order", Shown({"save", "new", "open", "rulers", "guides"}),
            Row({"save", "new", "open", "", "rulers", "guides", "", "zoomOut", "zoomIn", "fit", "", "left", "right",
                "editor.toolbar.more"})},
        {"a fixed button named first stays after its predecessor",
            Shown({"zoomIn", "rulers", "guides", "save", "open", "new"}),
            Row({"rulers", "guides", "save", "", "open", "new", "", "zoomOut", "zoomIn", "fit", "", "left", "right",
                "editor.toolbar.more"})},
        {"a newer button follows the nearest placed one before it", Shown({"rulers", "new", "save", "guides"}),
            Row({"rulers", "new", "open", "", "save", "guides", "", "zoomOut", "zoomIn", "fit", "", "left", "right",
                "editor.toolbar.more"})},
        {"a newer button with no placed one before it comes first", Shown({"rulers", "save", "guides"}),
            Row({"new", "open", "rulers", "", "save", "guides", "", "zoomOut", "zoomIn", "fit", "", "left", "right",
                "editor.toolbar.more"})},
        {"ids that name no button are passed over", Shown({"data", "open", "new", "save", "guides", "rulers"}),
            Row({"open", "new", "save", "", "guides", "rulers", "", "zoomOut", "zoomIn", "fit", "", "left", "right",
                "editor.toolbar.more"})},
        {"the overflow button in the list keeps its slot", Shown({"more", "open", "new", "save", "guides", "rulers"}),
            Row({"open", "new", "save", "", "guides", "rulers", "", "zoomOut", "zoomIn", "fit", "", "left", "right",
                "editor.toolbar.more"})},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToolbarOrder::Restore(BuiltInRow, row.stored).row, row.row);
    }
}

TEST(ToolbarOrder, RestoreRemembersTheStoredShownStateOfTheRowsButtonsOnly)
{
    const ToolbarOrder::Restored restored = ToolbarOrder::Restore(BuiltInRow,
        {{"editor.toolbar.open", false}, {"editor.toolbar.fit", false}, {"editor.toolbar.new", true},
            {"editor.toolbar.data", false}});
    const std::map<std::string, bool> shown = {
        {"editor.toolbar.open", false}, {"editor.toolbar.fit", false}, {"editor.toolbar.new", true}};
    EXPECT_EQ(restored.shown, shown);
}

TEST(ToolbarOrder, ARepeatedIdIsRefused)
{
    for (const char* id : {"editor.toolbar.save", "editor.toolbar.zoomIn", "editor.toolbar.data"}) {
        SCOPED_TRACE(id);
        try {
            ToolbarOrder::Restore(BuiltInRow, {{id, true}, {"editor.toolbar.new", true}, {id, false}});
            ADD_FAILURE() << "accepted";
        } catch (const InvalidDataError& failure) {
            EXPECT_STREQ(failure.what(), "Повторная кнопка панели");
        }
    }
}

TEST(ToolbarOrder, AMoveSwapsWithTheNeighbourSeparatorsIncludedAndStopsAtTheEnds)
{
    const std::vector<std::string> row = Row({"new", "open", "", "save"});
    const struct {
        std::size_t position;
        int step;
        std::vector<std::string> row;
    } cases[] = {
        {1, 1, Row({"new", "", "open", "save"})},
        {3, -1, Row({"new", "open", "save", ""})},
        {1, -1, Row({"open", "new", "", "save"})},
        {0, -1, row},
        {3, 1, row},
    };
    for (const auto& move : cases) {
        SCOPED_TRACE(std::to_string(move.position) + " by " + std::to_string(move.step));
        EXPECT_EQ(ToolbarOrder::Moved(row, move.position, move.step), move.row);
    }
    EXPECT_THROW(ToolbarOrder::Moved(row, 4, 1), std::out_of_range);
}

TEST(ToolbarOrder, AButtonMovedPastASeparatorComesBackBesideTheSameButtonsAfterARestore)
{
    const std::vector<std::string> row = Row({"new", "open", "", "save"});
    const std::vector<std::string> moved = ToolbarOrder::Moved(row, 1, 1);
    ASSERT_EQ(moved, Row({"new", "", "open", "save"}));
    // What the window stores: the buttons alone, whose order the move did not change.
    std::vector<ToolbarButtonState> stored;
    for (const std::string& id : moved) {
        if (!id.empty()) {
            stored.push_back({id, true});
        }
    }
    EXPECT_EQ(ToolbarOrder::Restore(row, stored).row, row);
}

}
}
