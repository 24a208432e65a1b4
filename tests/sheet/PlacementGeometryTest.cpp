// How placements fit their cells: turning, scaling and consent, and the edits that place, move,
// turn and re-fit them.
#include "CompositionTestSupport.h"

#include "sheet/SheetLayout.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace SheetTests;
using Orvane::Core::JsonEqual;
using Orvane::Core::MmRect;
using Orvane::SheetComposition::SheetLayout;

// A page of one cell of the given size.
Json PageWithCell(double width, double height)
{
    // The page gets the size of its only cell, so a test can name any cell size and the grid still
    // fits. The default gaps are zero and need no change.
    Json format = SheetLayout::Default();
    format["pageWidthMM"] = width;
    format["pageHeightMM"] = height;
    format["cellWidthMM"] = width;
    format["cellHeightMM"] = height;
    format["columns"] = 1;
    format["rows"] = 1;
    // With the default margins left in, the grid would be larger than the page.
    for (const char* margin : {"marginLeftMM", "marginRightMM", "marginTopMM", "marginBottomMM"}) {
        format[margin] = 0;
    }
    return SheetLayout::Empty(format);
}

// Tries cell 0 without consent to a reduction and returns the explanation carried in the error's
// field, or "" when the label fits. The code is checked here, so the tables need to list only the
// text.
std::string ReductionOf(const Json& source, const Json& page)
{
    try {
        Composition::Placement(source, page, 0, false);
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "REDUCTION_REQUIRED");
        return error.Field();
    }
    return "";
}

// The better of the upright and the quarter-turned fit decides the turn. A 40 × 58 label in a 58 ×
// 40 cell fits at 40/58 upright and at 1 turned, so it turns. Labels stop at scale 1, while a
// picture may grow: 20 × 10 gives the smaller of 58/20 = 2.9 and 40/10 = 4.
TEST(PlacementGeometry, TurnsAndScaleOfANewPlacement)
{
    const struct {
        const char* name;
        double width, height, cellWidth, cellHeight;
        const char* category;
        int turns;
        double scale;
    } cases[] = {
        {"40 × 58 label in a 58 × 40 cell turns", 40, 58, 58, 40, "native", 1, 1},
        {"58 × 40 label in a 58 × 40 cell stays upright", 58, 40, 58, 40, "native", 0, 1},
        {"square in a square: a tie keeps it upright", 30, 30, 50, 50, "native", 0, 1},
        {"20 × 10 picture is enlarged", 20, 10, 58, 40, "raster", 0, 2.9},
        {"20 × 10 label is never enlarged", 20, 10, 58, 40, "native", 0, 1},
        {"a PDF page is a label here", 20, 10, 58, 40, "pdf", 0, 1},
        {"a reduction of less than a millionth needs no consent", 58 / 0.9999995, 40, 58, 40, "native", 0, 0.9999995},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Consent is withheld in every row, so a row that needed it would throw. The last row
        // passes because its loss is only 0.0000005, and the scale is still stored as it is, not
        // rounded to 1.
        const Json placement = Composition::Placement(
            Source(1, row.width, row.height, row.category), PageWithCell(row.cellWidth, row.cellHeight), 0, false);
        EXPECT_EQ(placement["resolvedRotationQuarterTurns"], row.turns);
        EXPECT_NEAR(placement["contentScale"].get<double>(), row.scale, 1e-12);
    }
}

TEST(PlacementGeometry, NewPlacementKeys)
{
    Json source = Source(3, 58, 40);
    source["previewPNGBase64"] = "QUJD";
    // The default grid has 3 × 7 = 21 cells, so 20 is the last valid index; 21 is refused at the
    // end of this test.
    const Json placement = Composition::Placement(source, SheetLayout::Empty(), 20, false);
    std::vector<std::string> keys;
    for (const auto& item : placement.items()) {
        keys.push_back(item.key());
    }
    // The order is compared too, since it decides the text that the placement is written as.
    EXPECT_EQ(keys,
        (std::vector<std::string> {"id", "sourceDocumentID", "sourceName", "colorHex", "document", "previewPNGBase64",
            "manualRotationQuarterTurns", "resolvedRotationQuarterTurns", "sourceCategory", "sourceWidthMM",
            "sourceHeightMM", "contentScale"}));
    EXPECT_EQ(placement["sourceDocumentID"], Guid(3));
    EXPECT_EQ(placement["sourceName"], "Источник 3");
    EXPECT_EQ(placement["colorHex"], "#008EFF");
    EXPECT_EQ(placement["previewPNGBase64"], "QUJD");
    // Null means that the turn is chosen automatically; a number, even 0, would fix it by hand.
    EXPECT_TRUE(placement["manualRotationQuarterTurns"].is_null());
    // A whole scale is stored as the integer 1, not as 1.0.
    EXPECT_TRUE(placement["contentScale"].is_number_integer());
    EXPECT_TRUE(JsonEqual(placement["document"], source["document"]));
    // Each call gives the placement a new id, even for the same source and cell.
    EXPECT_NE(placement["id"], Composition::Placement(source, SheetLayout::Empty(), 20, false)["id"]);

    // Without its own sizes, category or preview the source's document gives them.
    source.erase("sourceWidthMM");
    // A null size counts as a missing one: the width is erased and the height is null, and both
    // are then read from the document.
    source["sourceHeightMM"] = nullptr;
    source.erase("sourceCategory");
    source.erase("previewPNGBase64");
    const Json fromDocument = Composition::Placement(source, SheetLayout::Empty(), 0, false);
    EXPECT_EQ(fromDocument["sourceWidthMM"], 58);
    EXPECT_EQ(fromDocument["sourceHeightMM"], 40);
    EXPECT_EQ(fromDocument["sourceCategory"], "native");
    EXPECT_EQ(fromDocument["previewPNGBase64"], "");
    EXPECT_EQ(FailureOf([&] { Composition::Placement(source, SheetLayout::Empty(), 21, false); }), "Ячейка вне листа");
}

// The field names the source size, the cell size and the scale. For 70 × 40 in 63.5 × 38.1 the
// ratios are 0.9071 and 0.9525, and the smaller gives 90,71%. Numbers use a decimal comma and drop
// trailing zeros; lengths are cut to three decimals and percentages to two.
TEST(PlacementGeometry, ConsentExplanations)
{
    const struct {
        double width, height, cellWidth, cellHeight;
        std::string field;
    } cases[] = {
        {58, 40, 50, 30, "58 × 40 → 50 × 30 мм, 75%"},
        {100, 50, 58, 40, "100 × 50 → 58 × 40 мм, 58%"},
        {70, 40, 63.5, 38.1, "70 × 40 → 63,5 × 38,1 мм, 90,71%"},
        {58.12345, 40, 50, 30, "58,123 × 40 → 50 × 30 мм, 75%"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(
            ReductionOf(Source(1, row.width, row.height), PageWithCell(row.cellWidth, row.cellHeight)), row.field);
    }
    // With consent the same 100 × 50 label is placed at 58/100. It stays upright because a turn
    // would leave only 40/100.
    const Json allowed = Composition::Placement(Source(1, 100, 50), PageWithCell(58, 40), 0, true);
    EXPECT_EQ(allowed["contentScale"], 0.58);
    EXPECT_EQ(allowed["resolvedRotationQuarterTurns"], 0);
}

// A square fits equally well both ways, and such a tie must not turn it. A NaN size gives no turn
// either.
TEST(PlacementGeometry, AutoTurnsNeedsAStrictGain)
{
    EXPECT_TRUE(Composition::AutoTurns(40, 58, 58, 40));
    EXPECT_FALSE(Composition::AutoTurns(58, 40, 58, 40));
    EXPECT_FALSE(Composition::AutoTurns(10, 10, 58, 40));
    EXPECT_FALSE(Composition::AutoTurns(NAN, 10, 58, 40));
}

TEST(PlacementGeometry, ReductionText)
{
    Json placement = Composition::Placement(Source(1, 58, 40), SheetLayout::Empty(), 0, false);
    const MmRect cell {0, 0, 58, 40};
    // Turned once, the label is 40 × 58, so at 40/58 it measures 27.586 × 40. Unlike the consent
    // text above, this sentence uses a decimal point.
    EXPECT_EQ(Composition::Reduction(placement, cell, 1, 40.0 / 58),
        "Источник 1: источник 58 × 40 мм; ячейка 58 × 40 мм; результат 27.586 × 40 мм (68.97%).");
    // One turn swaps the sides, so the height 58 must fit into 40; two turns leave the sides as
    // they were, and the label fits at full size.
    EXPECT_NEAR(Composition::Fit(placement, cell, 1), 40.0 / 58, 1e-15);
    EXPECT_EQ(Composition::Fit(placement, cell, 2), 1);
}

// Starts without sources on the default page of 21 cells, each 58 × 40 mm. Tests add labels with
// Add, choose cells with Selection, run one placing operation and read the result with
// PlacementAt.
class CompositionPlacing : public testing::Test {
protected:
    void SetUp() override
    {
        composition.SetChanged([this] { ++events; });
    }

    // Adds a label source (it becomes the first source and the current one).
    std::string Add(double width, double height, const std::optional<std::string>& category = std::nullopt)
    {
        // The counter gives each label its own document id and name, so the first one added is
        // "Метка 1", the name expected in the reduction messages below.
        composition.AddSource(Label(width, height, documents + 1), "Метка " + std::to_string(documents + 1),
            std::nullopt, category, std::nullopt, std::nullopt);
        ++documents;
        return *composition.CurrentSource();
    }

    // Gives the placement in a cell, or null when the cell is empty. The key is looked up first
    // because reading a missing key of a constant object is not allowed by the JSON library.
    Json PlacementAt(std::int32_t cell) const
    {
        const Json page = composition.Sheet();
        const std::string key = std::to_string(cell);
        return page["placements"].contains(key) ? page["placements"][key] : Json();
    }

    Composition composition {FakeValidator};
    int events = 0;
    unsigned long long documents = 0;
};

// Cells are filled in ascending order, whatever order they were selected in. The blocked cell 3 is
// skipped without using up a turn: cell 2 gets b and cell 4 gets a.
TEST_F(CompositionPlacing, SelectedSourcesTakeTurnsOverTheCells)
{
    const std::string b = Add(58, 40);
    const std::string a = Add(58, 40); // first in the list
    composition.SelectedSources() = {a, b};
    composition.Selection({8, 1, 4, 2, 6, 3});
    composition.Edit(
        [](Json& value, std::vector<std::string>&) { value["sheets"][0]["blockedIndices"] = Json::array({3}); });
    std::vector<std::string> hooked;
    composition.SetBeforePlace([&](const Json& source) { hooked.push_back(source["id"]); });
    const auto steps = composition.UndoHistory().Count();
    composition.PlaceSelected(false);
    // The hook runs once for a source and not once for a cell: a fills three cells but is reported
    // a single time.
    EXPECT_EQ(hooked, (std::vector<std::string> {a, b}));
    const std::vector<std::pair<std::int32_t, std::string>> expected = {{1, a}, {2, b}, {4, a}, {6, b}, {8, a}};
    for (const auto& [cell, source] : expected) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(PlacementAt(cell)["sourceDocumentID"], source);
    }
    EXPECT_TRUE(PlacementAt(3).is_null());
    EXPECT_TRUE(composition.SelectedCells().empty());
    // Filling five cells is a single undo step.
    EXPECT_EQ(composition.UndoHistory().Count(), steps + 1);
}

TEST_F(CompositionPlacing, PlaceSelectedFallsBackToTheCurrentSourceAndReplaces)
{
    const std::string first = Add(58, 40);
    composition.Selection({0});
    // With no source selected, the current one has to supply the label.
    composition.SelectedSources().clear();
    composition.PlaceSelected(false);
    const Json old = PlacementAt(0);
    EXPECT_EQ(old["sourceDocumentID"], first);
    const std::string second = Add(58, 40);
    // A successful placing empties the selection, so the cell has to be chosen again.
    composition.Selection({0});
    composition.PlaceSelected(false);
    EXPECT_EQ(PlacementAt(0)["sourceDocumentID"], second);
    // The occupied cell is overwritten, and its new placement does not inherit the old id.
    EXPECT_NE(PlacementAt(0)["id"], old["id"]);
}

// The failures come in the order of the checks: a source must exist, then the hook runs, then an
// unblocked cell is needed, and last the label must fit or have consent. The hook counts show
// where it stands.
TEST_F(CompositionPlacing, PlaceSelectedFailures)
{
    int hooked = 0;
    composition.SetBeforePlace([&](const Json&) { ++hooked; });
    composition.Selection({0});
    EXPECT_EQ(FailureOf([&] { composition.PlaceSelected(false); }), "Выберите источник");
    EXPECT_EQ(hooked, 0);

    Add(100, 50);
    composition.Edit(
        [](Json& value, std::vector<std::string>&) { value["sheets"][0]["blockedIndices"] = Json::array({0}); });
    composition.Selection({0});
    EXPECT_EQ(FailureOf([&] { composition.PlaceSelected(false); }), "Выберите незаблокированные ячейки");
    EXPECT_EQ(hooked, 1);

    composition.Selection({1, 2});
    const Json before = composition.Value();
    EXPECT_EQ(
        CodedFailureOf([&] { composition.PlaceSelected(false); }), "REDUCTION_REQUIRED: 100 × 50 → 58 × 40 мм, 58%");
    // A refusal keeps both the value and the selection, so the call below can repeat the placing
    // with consent without selecting the cells again.
    EXPECT_TRUE(JsonEqual(composition.Value(), before));
    EXPECT_EQ(composition.SelectedCells(), (std::set<std::int32_t> {1, 2}));
    composition.PlaceSelected(true);
    EXPECT_EQ(PlacementAt(2)["contentScale"], 0.58);
}

TEST_F(CompositionPlacing, MoveCell)
{
    Add(58, 40);
    composition.Selection({0, 5});
    composition.PlaceSelected(false);
    composition.Edit(
        [](Json& value, std::vector<std::string>&) { value["sheets"][0]["blockedIndices"] = Json::array({7}); });
    const Json moving = PlacementAt(0);
    // The caller passes the revision that its move is based on, and a move based on another one is
    // ignored without an error.
    const std::int64_t revision = composition.Revision();

    composition.MoveCell(0, 9, revision - 1); // stale: nothing
    // Dropping a placement on its own cell is ignored too, so it makes no revision.
    composition.MoveCell(0, 0, revision);
    EXPECT_EQ(composition.Revision(), revision);

    const std::string refused = "Перенос возможен только в свободную незаблокированную ячейку";
    // The targets are an occupied cell, a blocked one and one past each end of the 21 cells; the
    // last pair starts from an empty cell.
    for (const auto& [from, to] : std::vector<std::pair<int, int>> {{0, 5}, {0, 7}, {0, 21}, {0, -1}, {3, 4}}) {
        SCOPED_TRACE(std::to_string(from) + " → " + std::to_string(to));
        EXPECT_EQ(FailureOf([&] { composition.MoveCell(from, to, revision); }), refused);
    }
    EXPECT_EQ(composition.Revision(), revision);

    composition.MoveCell(0, 9, revision);
    EXPECT_TRUE(PlacementAt(0).is_null());
    // The placement moves whole and keeps its id.
    EXPECT_TRUE(JsonEqual(PlacementAt(9), moving));
    // The moved key goes to the end, behind "5", instead of taking the place of "0".
    EXPECT_EQ(composition.Sheet()["placements"].items().begin().key(), "5");
    // The selection and the anchor follow the label to its new cell.
    EXPECT_EQ(composition.SelectedCells(), std::set<std::int32_t> {9});
    EXPECT_EQ(composition.Anchor(), 9);
    EXPECT_EQ(composition.Revision(), revision + 1);
}

TEST_F(CompositionPlacing, RotateManuallyAndBack)
{
    Add(58, 40);
    composition.Selection({0});
    composition.PlaceSelected(false);
    composition.Selection({0});

    // Turns wrap within 0 to 3: one step back from 0 gives 3, and one step forward from 3 gives 0.
    composition.Rotate(-1, false, true);
    EXPECT_EQ(PlacementAt(0)["manualRotationQuarterTurns"], 3);
    EXPECT_EQ(PlacementAt(0)["resolvedRotationQuarterTurns"], 3);
    composition.Rotate(1, false, true);
    EXPECT_EQ(PlacementAt(0)["manualRotationQuarterTurns"], 0);
    // The first turn reduced the label to 40/58, and turning it upright again does not enlarge it.
    EXPECT_EQ(PlacementAt(0)["contentScale"], 40.0 / 58);

    // A quarter turn must shrink the label: without consent nothing changes.
    composition.Edit(
        [](Json& value, std::vector<std::string>&) { value["sheets"][0]["placements"]["0"]["contentScale"] = 1; });
    // The full size had to be written back first: a label already reduced to 40/58 would turn
    // without needing consent.
    const Json before = composition.Value();
    EXPECT_EQ(CodedFailureOf([&] { composition.Rotate(1, false, false); }),
        "REDUCTION_REQUIRED: Метка 1: источник 58 × 40 мм; ячейка 58 × 40 мм; результат 27.586 × 40 мм (68.97%).");
    EXPECT_TRUE(JsonEqual(composition.Value(), before));

    composition.Rotate(1, false, true);
    EXPECT_EQ(PlacementAt(0)["contentScale"], 40.0 / 58);
    composition.Rotate(-1, false, false); // upright again, still reduced: a manual turn never enlarges
    EXPECT_EQ(PlacementAt(0)["resolvedRotationQuarterTurns"], 0);
    EXPECT_EQ(PlacementAt(0)["contentScale"], 40.0 / 58);
    composition.Rotate(0, true, false); // automatic turns give the real size back
    EXPECT_TRUE(PlacementAt(0)["manualRotationQuarterTurns"].is_null());
    EXPECT_EQ(PlacementAt(0)["contentScale"], 1);
}

// Three cells cover three reasons: 0 is not selected, 1 is selected but blocked, and 2 is selected
// but has no scale. Only the last one takes the manual turn.
TEST_F(CompositionPlacing, RotateSkipsBlockedAndUnselectedCellsAndUnscaledPlacements)
{
    Add(58, 40);
    composition.Selection({0, 1, 2});
    composition.PlaceSelected(false);
    composition.Edit([](Json& value, std::vector<std::string>&) {
        value["sheets"][0]["blockedIndices"] = Json::array({1});
        value["sheets"][0]["placements"]["2"].erase("contentScale");
    });
    composition.Selection({1, 2});
    composition.Rotate(2, false, false);
    EXPECT_TRUE(PlacementAt(0)["manualRotationQuarterTurns"].is_null());
    EXPECT_TRUE(PlacementAt(1)["manualRotationQuarterTurns"].is_null());
    EXPECT_EQ(PlacementAt(2)["manualRotationQuarterTurns"], 2);
    EXPECT_EQ(PlacementAt(2)["resolvedRotationQuarterTurns"], 0); // without a scale only the manual turn is kept
}

TEST_F(CompositionPlacing, ChangeGeometry)
{
    Add(58, 40);
    composition.Selection({0, 1});
    composition.PlaceSelected(false);
    composition.Selection({1});
    // A turn by 0 looks the same but stores 0 in place of null, so later geometry changes no
    // longer choose the turn of this label.
    composition.Rotate(0, false, false); // cell 1 is now fixed upright by hand

    // 50 × 30 cells: both labels must shrink.
    Json smaller = SheetLayout::Default();
    smaller["cellWidthMM"] = 50;
    smaller["cellHeightMM"] = 30;
    const Json before = composition.Value();
    // The ratios are 50/58 = 0.862 and 30/40 = 0.75. The smaller one wins and gives 43.5 × 30 mm.
    EXPECT_EQ(CodedFailureOf([&] { composition.ChangeGeometry(smaller, std::nullopt, false); }),
        "REDUCTION_REQUIRED: Метка 1: источник 58 × 40 мм; ячейка 50 × 30 мм; результат 43.5 × 30 мм (75%).");
    EXPECT_TRUE(JsonEqual(composition.Value(), before));
    composition.ChangeGeometry(smaller, std::nullopt, true);
    EXPECT_EQ(PlacementAt(0)["contentScale"], 0.75);
    EXPECT_EQ(PlacementAt(1)["contentScale"], 0.75);

    // Back to the large cells: the automatic one grows back, the manual one keeps its reduction.
    composition.ChangeGeometry(SheetLayout::Default(), std::nullopt, false);
    EXPECT_EQ(PlacementAt(0)["contentScale"], 1);
    EXPECT_EQ(PlacementAt(1)["contentScale"], 0.75);

    // Landscape: the cells become 40 × 58, so the automatic label turns; the upright one shrinks.
    composition.ChangeGeometry(std::nullopt, true, true);
    EXPECT_EQ(PlacementAt(0)["resolvedRotationQuarterTurns"], 1);
    EXPECT_EQ(PlacementAt(0)["contentScale"], 1);
    EXPECT_EQ(PlacementAt(1)["resolvedRotationQuarterTurns"], 0);
    // Upright in a 40 × 58 cell the label fits only at 40/58, about 0.69. That is below the 0.75
    // it already had, so this step needed consent.
    EXPECT_EQ(PlacementAt(1)["contentScale"], 40.0 / 58);
}

TEST_F(CompositionPlacing, ChangeGeometryThatCannotHoldTheCells)
{
    Add(58, 40);
    composition.Selection({5});
    composition.PlaceSelected(false);
    Json fewer = SheetLayout::Default();
    fewer["rows"] = 1; // 3 cells
    const Json before = composition.Value();
    // Cell 5 lies beyond the 3 cells left. Consent covers shrinking only, so it does not help
    // here.
    EXPECT_EQ(FailureOf([&] { composition.ChangeGeometry(fewer, std::nullopt, true); }),
        "Новый формат не вмещает размещённые ячейки; сначала перенесите их");
    // The placements are removed so that the blocked cell 4 is the only thing outside the smaller
    // grid.
    composition.Edit([](Json& value, std::vector<std::string>&) {
        value["sheets"][0]["placements"] = Json::object();
        value["sheets"][0]["blockedIndices"] = Json::array({4});
    });
    EXPECT_EQ(FailureOf([&] { composition.ChangeGeometry(fewer, std::nullopt, true); }),
        "Новый формат не вмещает заблокированные ячейки");
    Json invalid = SheetLayout::Default();
    // The blocked cell would not fit this format either, but the format's own failure is reported:
    // it is validated before the cells are compared with it.
    invalid["columns"] = 0;
    const auto revision = composition.Revision();
    EXPECT_EQ(
        FailureOf([&] { composition.ChangeGeometry(invalid, std::nullopt, true); }), "Лист: требуется 1–10000 ячеек");
    EXPECT_EQ(composition.Revision(), revision);
}

}
