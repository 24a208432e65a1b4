// The sheet cell clipboard without Qt: the copied group's document, the paste plan from the cell
// chosen last with its refusals, the refit into a cell of another size, and other programs'
// clipboard content read strictly.
#include "appcore/SheetCellsTestSupport.h"

#include "appcore/sheets/SheetCellCopy.h"
#include "appcore/sheets/SheetCellPaste.h"
#include "appcore/sheets/SheetCellsFormat.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named, not anonymous: the test program is compiled in batches.
namespace SheetCellsTests {

namespace Copy = Tamsel::SheetCellCopy;
namespace Paste = Tamsel::SheetCellPaste;

// Runs the copy and paste of sheet cells against a composition of 4 columns and 7 rows, where cell
// = row × 4 + column. Copy::Take turns the selection into JSON whose rows and columns count from
// the group's own corner; Paste::Read checks such bytes against the active sheet and its anchor
// and gives a plan; Put then writes the plan as one undoable edit. Reading and writing are
// separate, so a test can look at the targets, at ReplacesPlaced or at the refusal before anything
// changes. Tests set the selection or the anchor first, since Take and Read work from them.
class SheetCellClipboard : public testing::Test {
protected:
    // The composition member is built before this body runs, so the grid replaces the geometry it
    // started with.
    SheetCellClipboard() { MakeFourColumns(composition); }

    std::string PasteFailure(const std::string& bytes)
    {
        return TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { Paste::Read(composition, bytes); });
    }

    // The label validator of these tests refuses a document only for its key "bad", so the short
    // documents of PlacementOf pass.
    Composition composition {[](const Json& document) {
        if (document.contains("bad")) {
            throw Tamsel::InvalidDataError("Неверная этикетка");
        }
    }};
};

TEST_F(SheetCellClipboard, CopyTakesOccupiedUnblockedCellsFromTheGroupsTopLeftCorner)
{
    // Each id equals its cell number, so a copied placement shows which cell it came from.
    for (const std::int32_t cell : {5, 9, 12}) {
        Place(composition, cell, static_cast<unsigned long long>(cell));
    }
    Block(composition, {9});
    // Set after Block, which clears the selection. Cell 6 is empty and 9 is blocked, so 5 and 12
    // remain.
    composition.Selection({5, 6, 9, 12});
    const auto group = Copy::Take(composition);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Cells, (std::vector<std::int32_t> {5, 12}));
    // Cells 5 and 12 of 4 columns are (1, 1) and (3, 0): the corner is row 1, column 0.
    const Json expected {{"format", "application/x-orvane-sheet-cells+json"}, {"version", 1},
        {"cells", {{{"row", 0}, {"column", 1}, {"placement", PlacementOf(5)}},
                      {{"row", 2}, {"column", 0}, {"placement", PlacementOf(12)}}}}};
    EXPECT_EQ(group->Bytes, expected.dump());

    // Cells 5 and 8: the corner (row 1, column 0) is cell 4, which is not in the group.
    Place(composition, 8, 8);
    composition.Selection({5, 8});
    const Json copied = Json::parse(Copy::Take(composition)->Bytes);
    EXPECT_EQ(copied["cells"][1]["row"], 1);
    EXPECT_EQ(copied["cells"][1]["column"], 0);
}

TEST_F(SheetCellClipboard, NothingToCopyFromEmptyOrBlockedCells)
{
    Place(composition, 3, 3);
    Block(composition, {3});
    composition.Selection({1, 2, 3});
    // No group at all, rather than one with an empty cell list, which Read would refuse.
    EXPECT_FALSE(Copy::Take(composition));
}

TEST_F(SheetCellClipboard, CutRemovesTheCopiedCellsInOneUndoStep)
{
    Place(composition, 1, 1);
    Place(composition, 2, 2);
    Place(composition, 3, 3);
    composition.Selection({1, 3});
    const Json before = composition.Value();
    Copy::Cut(composition, 0, Copy::Take(composition)->Cells);
    EXPECT_TRUE(PlacedAt(composition, 1).is_null());
    EXPECT_EQ(PlacedAt(composition, 2), PlacementOf(2));
    EXPECT_TRUE(PlacedAt(composition, 3).is_null());
    // A single undo has to bring back both cells, so the cut must be one edit, not one for each
    // cell.
    composition.Undo(false);
    EXPECT_EQ(composition.Value(), before);
}

TEST_F(SheetCellClipboard, PasteLaysTheGroupFromTheAnchorWithNewIds)
{
    Place(composition, 5, 5);
    Place(composition, 12, 12);
    composition.Selection({5, 12});
    const std::string bytes = Copy::Take(composition)->Bytes;
    composition.SetAnchor(6);
    const Paste::Plan plan = Paste::Read(composition, bytes);
    EXPECT_FALSE(plan.ReplacesPlaced);
    // Taken after Read and just before Put, so the undo below is measured against Put alone.
    const Json before = composition.Value();
    Paste::Put(composition, 0, plan);

    // (0, 1) and (2, 0) from cell 6 (row 1, column 2) land in cells 7 and 14.
    for (const auto& [cell, from] : {std::pair {7, 5}, std::pair {14, 12}}) {
        Json pasted = PlacedAt(composition, cell);
        ASSERT_TRUE(pasted.is_object()) << cell;
        EXPECT_NE(pasted["id"], Guid(static_cast<unsigned long long>(from)));
        EXPECT_EQ(pasted["id"].get<std::string>().size(), 36U);
        // With the old id put back, one comparison covers the rest of the placement.
        pasted["id"] = Guid(static_cast<unsigned long long>(from));
        // The same cell size: turns and scale stay as they were.
        EXPECT_EQ(pasted, PlacementOf(static_cast<unsigned long long>(from))) << cell;
    }
    composition.Undo(false);
    EXPECT_EQ(composition.Value(), before);
}

TEST_F(SheetCellClipboard, PastingAgainAsksToReplaceAndGivesOtherIds)
{
    Place(composition, 0, 1);
    composition.Selection({0});
    const std::string bytes = Copy::Take(composition)->Bytes;
    composition.SetAnchor(1);
    Paste::Put(composition, 0, Paste::Read(composition, bytes));
    const Json first = PlacedAt(composition, 1);
    // The same bytes again, but cell 1 now holds the first paste.
    const Paste::Plan again = Paste::Read(composition, bytes);
    EXPECT_TRUE(again.ReplacesPlaced);
    Paste::Put(composition, 0, again);
    // The second paste may reuse neither the id it replaces nor that of the copied cell.
    EXPECT_NE(PlacedAt(composition, 1)["id"], first["id"]);
    EXPECT_NE(PlacedAt(composition, 1)["id"], PlacedAt(composition, 0)["id"]);
}

TEST_F(SheetCellClipboard, AnotherSheetPastesFromCellZero)
{
    composition.SetAnchor(10);
    // The new page, of the same format, becomes the active one.
    composition.AddPage();
    // The anchor 10 belonged to the other page: (0, 0) and (1, 2) land in 0 and 1 × 4 + 2 = 6,
    // where keeping it would give 10 and 16.
    const Paste::Plan plan = Paste::Read(composition, Document({{0, 0}, {1, 2}}));
    std::vector<std::int32_t> targets;
    for (const auto& [cell, placement] : plan.Placements) {
        targets.push_back(cell);
    }
    EXPECT_EQ(targets, (std::vector<std::int32_t> {0, 6}));
}

// A 58 × 40 mm label at full size in a default cell of 58 × 40 mm, pasted into cells of 30 × 60 mm:
// it turns and shrinks as printing on sheets would print it, instead of spilling over its neighbours.
TEST_F(SheetCellClipboard, PasteIntoASmallerCellFitsThePlacementAgain)
{
    Json tall = SheetLayout::Default();
    tall["id"] = "test-30x60";
    // These sizes fill A4 as well: 6 × 30 + 15 + 15 = 210 and 4 × 60 + 28.5 + 28.5 = 297.
    tall["cellWidthMM"] = 30;
    tall["cellHeightMM"] = 60;
    tall["columns"] = 6;
    tall["rows"] = 4;
    tall["marginLeftMM"] = 15;
    tall["marginRightMM"] = 15;
    tall["marginTopMM"] = 28.5;
    tall["marginBottomMM"] = 28.5;
    composition.ChangeGeometry(tall, std::nullopt, false);
    const Json wide = PlacementOf(1, 58, 40);
    const Paste::Plan plan = Paste::Read(composition, Document({{0, 0}}, wide));
    const Json& pasted = plan.Placements.at(0);
    // Turned, the label is 40 × 58 mm and fits at the smaller of 30 / 40 and 60 / 58, which is
    // 0.75; upright it would fit only at 30 / 58, about 0.52.
    EXPECT_EQ(pasted["resolvedRotationQuarterTurns"], 1);
    EXPECT_DOUBLE_EQ(pasted["contentScale"].get<double>(), 0.75);
    EXPECT_EQ(pasted["sourceWidthMM"], 58);

    // A manual turn is the user's: kept, and the label shrinks upright to 30 / 58 of its size.
    Json manual = wide;
    // Zero is a choice and null is none, so 0 here holds the label upright although a turn would
    // give a larger scale.
    manual["manualRotationQuarterTurns"] = 0;
    // Copied, not bound by reference, because the plan is a temporary that ends with this
    // statement.
    const Json upright = Paste::Read(composition, Document({{0, 0}}, manual)).Placements.at(0);
    EXPECT_EQ(upright["resolvedRotationQuarterTurns"], 0);
    EXPECT_NEAR(upright["contentScale"].get<double>(), 30.0 / 58, 1e-9);
}

TEST_F(SheetCellClipboard, GroupsThatDoNotFitOrMeetBlockedCellsAreRefusedWhole)
{
    // Cell 9 is row 2, column 1: the anchor 4 with offset (1, 1) hits it.
    Block(composition, {9});
    // Adding offsets to a cell number would not be enough. From cell 3, (1, 1) gives 3 + 5 = 8, a
    // real cell, yet column 4 does not exist. The anchor -1 with (0, 1) would give 0, and
    // 2,147,483,647 plus 9,999 exceeds 32 bits. Anchor 28 is the first cell past 7 × 4, and 24 is
    // already on the last row.
    const struct {
        const char* what;
        std::int32_t anchor;
        std::vector<std::pair<int, int>> offsets;
        const char* message;
    } cases[] = {
        {"past the last column", 3, {{0, 0}, {1, 1}}, "Группа не помещается от выбранной ячейки"},
        {"past the last row", 24, {{0, 0}, {1, 0}}, "Группа не помещается от выбранной ячейки"},
        {"an anchor off the grid", 28, {{0, 0}}, "Группа не помещается от выбранной ячейки"},
        {"an anchor far off the grid", 2'147'483'647, {{0, 9999}}, "Группа не помещается от выбранной ячейки"},
        {"a negative anchor", -1, {{0, 1}}, "Группа не помещается от выбранной ячейки"},
        {"a blocked target among free ones", 4, {{0, 0}, {1, 1}}, "Группа пересекает заблокированную ячейку"},
        {"the same cell twice", 0, {{1, 2}, {1, 2}}, "Группа пересекает заблокированную ячейку"},
        {"the furthest offset", 0, {{0, 9999}}, "Группа не помещается от выбранной ячейки"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        composition.SetAnchor(row.anchor);
        EXPECT_EQ(PasteFailure(Document(row.offsets)), row.message);
    }
}

TEST_F(SheetCellClipboard, OtherProgramsContentIsRefusedWithItsMessage)
{
    const std::string format = R"("format":"application/x-orvane-sheet-cells+json")";
    const std::string placement = PlacementOf(1).dump();
    // The row is pasted in as raw text, so forms such as 1e300 or true reach the parser exactly as
    // written.
    const auto cell = [&](const std::string& row) {
        return "{" + format + R"(,"version":1,"cells":[{"row":)" + row + R"(,"column":0,"placement":)" + placement
            + "}]}";
    };
    std::string deep = R"({"format":)";
    for (int level = 0; level < 70; ++level) {
        deep += "[";
    }
    deep += std::string(70, ']') + "}";
    std::string many = "{" + format + R"(,"version":1,"cells":[)";
    for (int entry = 0; entry <= 10'000; ++entry) {
        many += std::string(entry > 0 ? "," : "") + R"({"row":0,"column":0,"placement":{}})";
    }
    many += "]}";
    Json badColour = PlacementOf(1);
    badColour["colorHex"] = "синий";
    Json badLabel = PlacementOf(1);
    badLabel["document"]["bad"] = true;
    Json turnedTooFar = PlacementOf(1);
    // Far beyond what an int holds, so the range has to be checked before converting.
    turnedTooFar["manualRotationQuarterTurns"] = 1e300;

    // The messages show the order of the checks. Spaces past the byte limit get the size message
    // although they are no JSON, so the size comes before parsing. A wrong version is reported
    // although its cell {} is invalid too, so the head of the document comes before its cells. In
    // a cell, a row that is no number is a bad cell, while a number outside 0 to 9,999 or with a
    // fraction is a bad offset.
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"plain text", "Молоко 1 л", "Неподдерживаемый буфер ячеек"},
        {"cut JSON", Document({{0, 0}}).substr(0, 40), "Неподдерживаемый буфер ячеек"},
        {"nesting past the limit", deep, "Неподдерживаемый буфер ячеек"},
        {"an array at the root", "[1]", "Неверная компоновка"},
        {"a repeated key", "{" + format + "," + format + "}", "Повторное поле компоновки"},
        {"over 4 MiB", std::string(Tamsel::SheetCellsFormat::ByteLimit + 1, ' '), "В буфере нет ячеек Ziver Quorin"},
        {"a fourth root key", "{" + format + R"(,"version":1,"cells":[],"x":0})", "Неизвестное поле буфера ячеек"},
        {"a missing root key", "{" + format + R"(,"version":1})", "Неизвестное поле буфера ячеек"},
        {"another format", R"({"format":"text/plain","version":1,"cells":[{}]})", "Неподдерживаемый буфер ячеек"},
        {"a format that is no text", R"({"format":5,"version":1,"cells":[{}]})", "Неподдерживаемый буфер ячеек"},
        {"version 2", "{" + format + R"(,"version":2,"cells":[{}]})", "Неподдерживаемый буфер ячеек"},
        {"version as text", "{" + format + R"(,"version":"1","cells":[{}]})", "Неподдерживаемый буфер ячеек"},
        {"a huge version", "{" + format + R"(,"version":1e308,"cells":[{}]})", "Неподдерживаемый буфер ячеек"},
        {"a version past double", "{" + format + R"(,"version":1e400,"cells":[{}]})", "Неподдерживаемый буфер ячеек"},
        {"no cells", "{" + format + R"(,"version":1,"cells":[]})", "Неподдерживаемый буфер ячеек"},
        {"cells as an object", "{" + format + R"(,"version":1,"cells":{}})", "Неподдерживаемый буфер ячеек"},
        {"10,001 cells", many, "Неподдерживаемый буфер ячеек"},
        {"a cell that is no object", "{" + format + R"(,"version":1,"cells":[7]})", "Неверная ячейка буфера"},
        {"a cell with an extra key", "{" + format + R"(,"version":1,"cells":[{"row":0,"column":0,"placement":{},"x":1}]})",
            "Неверная ячейка буфера"},
        {"a cell without its placement", "{" + format + R"(,"version":1,"cells":[{"row":0,"column":0,"x":1}]})",
            "Неверная ячейка буфера"},
        {"a row as text", cell(R"("0")"), "Неверная ячейка буфера"},
        {"a row as a flag", cell("true"), "Неверная ячейка буфера"},
        {"a null row", cell("null"), "Неверная ячейка буфера"},
        {"a fractional row", cell("0.5"), "Неверные промежутки группы ячеек"},
        {"a negative row", cell("-1"), "Неверные промежутки группы ячеек"},
        {"a row past 9,999", cell("10000"), "Неверные промежутки группы ячеек"},
        {"the largest unsigned row", cell("18446744073709551615"), "Неверные промежутки группы ячеек"},
        {"a huge row", cell("1e300"), "Неверные промежутки группы ячеек"},
        {"a placement that is no object", "{" + format + R"(,"version":1,"cells":[{"row":0,"column":0,"placement":[]}]})",
            "Неверная ячейка буфера"},
        {"a placement the schema refuses", Document({{0, 0}}, badColour), "Неверный цвет размещения"},
        {"a label the validator refuses", Document({{0, 0}}, badLabel), "Неверная этикетка"},
        {"a turn far out of range", Document({{0, 0}}, turnedTooFar), "Неверный поворот"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PasteFailure(row.bytes), row.message);
    }
}

TEST_F(SheetCellClipboard, NumbersAreReadByValue)
{
    // Keys come in another order and numbers as 1.0 and 2e0; both are whole, so (2, 1), counted
    // from cell 0 as no anchor was set, is 2 × 4 + 1 = 9.
    const std::string bytes = R"({"cells":[{"placement":)" + PlacementOf(1).dump()
        + R"(,"column":1.0,"row":2e0}],"version":1.0,"format":"application/x-orvane-sheet-cells+json"})";
    const Paste::Plan plan = Paste::Read(composition, bytes);
    ASSERT_EQ(plan.Placements.size(), 1U);
    EXPECT_EQ(plan.Placements.begin()->first, 9);
}

}
