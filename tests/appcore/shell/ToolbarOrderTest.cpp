// The toolbar row restored from its stored list and moved one child at a time, over the row the
// window builds.
#include "appcore/shell/ToolbarOrder.h"

#include "core/services/TamselError.h"

#include <gtest/gtest.h>

namespace Tamsel {
namespace {

// The built-in row, "" for a separator, with the overflow button at its end.
const std::vector<std::string> ToolbarOrderBuiltInRow = {"editor.toolbar.new", "editor.toolbar.open",
    "editor.toolbar.save", "", "editor.toolbar.guides", "editor.toolbar.rulers", "", "editor.toolbar.zoomOut",
    "editor.toolbar.zoomIn", "editor.toolbar.fit", "", "editor.toolbar.left", "editor.toolbar.right",
    "editor.toolbar.more"};

// Takes short names and marks every button as shown, so these cases differ only in order.
// Separators do not belong here: an empty name would turn into a bare prefix.
std::vector<ToolbarButtonState> StoredShown(const std::vector<std::string>& ids)
{
    std::vector<ToolbarButtonState> stored;
    for (const std::string& id : ids) {
        stored.push_back({"editor.toolbar." + id, true});
    }
    return stored;
}

std::vector<std::string> ToolbarIds(const std::vector<std::string>& ids)
{
    std::vector<std::string> row;
    for (const std::string& id : ids) {
        // Separators and full ids pass unchanged and short names get the prefix: "new" becomes
        // "editor.toolbar.new", while "" stays "".
        row.push_back(id.empty() || id.starts_with("editor.") ? id : "editor.toolbar." + id);
    }
    return row;
}

// The built-in row with its first two groups as given; the fixed buttons and the overflow button
// after them never move.
std::vector<std::string> RestoredToolbarRow(
    const std::vector<std::string>& first, const std::vector<std::string>& second)
{
    // The empty string added after the first group is the separator between the two. With three
    // and two names the result has 3 + 1 + 2 + 8 = 14 entries, as many as the built-in row.
    std::vector<std::string> ids = first;
    ids.emplace_back();
    ids.insert(ids.end(), second.begin(), second.end());
    for (const char* id : {"", "zoomOut", "zoomIn", "fit", "", "left", "right", "editor.toolbar.more"}) {
        ids.emplace_back(id);
    }
    return ToolbarIds(ids);
}

TEST(ToolbarOrder, RestoreKeepsFixedButtonsAndSlotsAndPlacesNewerButtonsAfterTheirPredecessor)
{
    // The movable buttons form one sequence that fills the free slots from left to right, three
    // before the first separator and two after it, so a button can change groups. With rulers,
    // new, save, guides stored, open is missing and goes after new, its predecessor in the
    // built-in row: rulers, new, open, then save, guides. With new missing as well, new comes
    // first and open follows it. Fixed buttons and the overflow button take no part, wherever the
    // list names them.
    const struct {
        const char* name;
        std::vector<ToolbarButtonState> stored;
        std::vector<std::string> row;
    } cases[] = {
        {"nothing stored", {}, ToolbarOrderBuiltInRow},
        {"the stored order", StoredShown({"save", "new", "open", "rulers", "guides"}),
            RestoredToolbarRow({"save", "new", "open"}, {"rulers", "guides"})},
        {"a fixed button named first stays after its predecessor",
            StoredShown({"zoomIn", "rulers", "guides", "save", "open", "new"}),
            RestoredToolbarRow({"rulers", "guides", "save"}, {"open", "new"})},
        {"a newer button follows the nearest placed one before it", StoredShown({"rulers", "new", "save", "guides"}),
            RestoredToolbarRow({"rulers", "new", "open"}, {"save", "guides"})},
        {"a newer button with no placed one before it comes first", StoredShown({"rulers", "save", "guides"}),
            RestoredToolbarRow({"new", "open", "rulers"}, {"save", "guides"})},
        {"ids that name no button are passed over", StoredShown({"data", "open", "new", "save", "guides", "rulers"}),
            RestoredToolbarRow({"open", "new", "save"}, {"guides", "rulers"})},
        {"the overflow button in the list keeps its slot",
            StoredShown({"more", "open", "new", "save", "guides", "rulers"}),
            RestoredToolbarRow({"open", "new", "save"}, {"guides", "rulers"})},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToolbarOrder::Restore(ToolbarOrderBuiltInRow, row.stored).row, row.row);
    }
}

TEST(ToolbarOrder, RestoreRemembersTheStoredShownStateOfTheRowsButtonsOnly)
{
    // The fixed fit button cannot be moved, but its hidden state is kept. The data id names no
    // button of this row and is dropped.
    const ToolbarOrder::Restored restored = ToolbarOrder::Restore(ToolbarOrderBuiltInRow,
        {{"editor.toolbar.open", false}, {"editor.toolbar.fit", false}, {"editor.toolbar.new", true},
            {"editor.toolbar.data", false}});
    // Buttons that the list does not mention get no entry at all, rather than a default of shown.
    const std::map<std::string, bool> shown = {
        {"editor.toolbar.open", false}, {"editor.toolbar.fit", false}, {"editor.toolbar.new", true}};
    EXPECT_EQ(restored.shown, shown);
}

TEST(ToolbarOrder, ARepeatedIdIsRefused)
{
    // A movable button, a fixed one and an id outside the row: the check for repeats covers even
    // ids that restoring would otherwise pass over.
    for (const char* id : {"editor.toolbar.save", "editor.toolbar.zoomIn", "editor.toolbar.data"}) {
        SCOPED_TRACE(id);
        try {
            // The two entries differ in their shown state and have another button between them, so
            // only the id counts as a repeat.
            ToolbarOrder::Restore(ToolbarOrderBuiltInRow, {{id, true}, {"editor.toolbar.new", true}, {id, false}});
            ADD_FAILURE() << "accepted";
        } catch (const InvalidDataError& failure) {
            EXPECT_STREQ(failure.what(), "Повторная кнопка панели");
        }
    }
}

TEST(ToolbarOrder, AMoveSwapsWithTheNeighbourSeparatorsIncludedAndStopsAtTheEnds)
{
    const std::vector<std::string> row = ToolbarIds({"new", "open", "", "save"});
    // A separator counts as a neighbour like any button: open at position 1 moved by 1 changes
    // places with the separator at position 2. At either end the row comes back as it was.
    const struct {
        std::size_t position;
        int step;
        std::vector<std::string> row;
    } cases[] = {
        {1, 1, ToolbarIds({"new", "", "open", "save"})},
        {3, -1, ToolbarIds({"new", "open", "save", ""})},
        {1, -1, ToolbarIds({"open", "new", "", "save"})},
        {0, -1, row},
        {3, 1, row},
    };
    for (const auto& move : cases) {
        SCOPED_TRACE(std::to_string(move.position) + " by " + std::to_string(move.step));
        EXPECT_EQ(ToolbarOrder::Moved(row, move.position, move.step), move.row);
    }
    // Position 4 is one past the last child. A step over the edge is ignored, but a position that
    // names no child is an error.
    EXPECT_THROW(ToolbarOrder::Moved(row, 4, 1), std::out_of_range);
}

TEST(ToolbarOrder, AButtonMovedPastASeparatorComesBackBesideTheSameButtonsAfterARestore)
{
    // Only the separator was crossed, so the buttons still read new, open, save, and the stored
    // list cannot tell the moved row from the original.
    const std::vector<std::string> row = ToolbarIds({"new", "open", "", "save"});
    const std::vector<std::string> moved = ToolbarOrder::Moved(row, 1, 1);
    ASSERT_EQ(moved, ToolbarIds({"new", "", "open", "save"}));
    // What the window stores: the buttons alone, whose order the move did not change.
    std::vector<ToolbarButtonState> stored;
    for (const std::string& id : moved) {
        // Separators have no id to store, so their places are lost here and come back from the
        // built-in row.
        if (!id.empty()) {
            stored.push_back({id, true});
        }
    }
    // Restoring starts from the original row, whose separator keeps its slot, so open returns to
    // the first group beside new.
    EXPECT_EQ(ToolbarOrder::Restore(row, stored).row, row);
}

}
}
