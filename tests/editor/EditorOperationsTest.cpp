// Operations on the selection: each is one undo step, or none when it finds nothing to work on.
#include "EditorTestLabels.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "rendering/ink/SceneGeometry.h"
#include "rendering/session/TextShaper.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace EditorTests;
using Orvane::Core::ValueRules;
using Orvane::Editor::AlignMode;

// Sets one key on a copy, so that a label's elements can be written inline with a flag or a group.
Json With(Json element, const char* key, Json value)
{
    element[key] = std::move(value);
    return element;
}

std::vector<Json> Rectangles(std::initializer_list<int> numbers)
{
    std::vector<Json> elements;
    for (const int n : numbers) {
        // The rectangles start 2 mm apart and are 5 mm wide, so neighbours overlap and their
        // stacking order matters.
        elements.push_back(Rectangle(n, 2.0 * n, 1, 5, 5));
    }
    return elements;
}

// Compares digests of two scenes: one updated by edits, the other built from the same document in
// a new session.
TEST(EditorOperations, AnEditOfSomeElementsDrawsWhatABuildOfTheWholeLabelDraws)
{
    // The edited elements are built again from what they hold now, the others are reused: a scene
    // of another shaper, which remembers nothing of the label, must come out the same.
    const Json label = Label(58, 40, {Text(1, 0, 0, 20, 5, "Молоко"), Rectangle(2, 6, 10, 5, 5),
        TestSupport::Barcode(3, "ean13", 2, 20, 30, 15), Text(4, 30, 0, 20, 5, "Кефир")});
    // Built once before, so that the shaper has its fonts and remembers the elements as they were.
    Tamsel::DocumentSession(SharedShaper()).New(label, false);
    TestEngine engine(label);
    engine->SelectSet(Ids({1, 3}));
    engine->EditSelected([](Json& element) {
        element["xMM"] = 12;
        if (element["kind"] == "text") {
            element["text"] = "Сметана";
        } else {
            // The new value needs a fitting check digit: the first twelve digits, weighted 1 and 3
            // in turn, add up to 89, and 1 more makes 90.
            element["barcodeValue"] = "4006381333931";
        }
    });
    engine->SelectSet(Ids({2}));
    engine->EditSelected([](Json& element) { element["heightMM"] = 7; });
    ASSERT_EQ(engine.session->UndoCount(), 2U);
    EXPECT_EQ(engine.ElementOf(1)["text"], "Сметана");

    // A shaper of its own, not the shared one, so nothing remembered from the edits can reach the
    // scene used for comparison.
    Tamsel::DocumentSession whole(std::make_shared<Tamsel::TextShaper>());
    whole.New(*engine.session->CurrentShared(), false);
    EXPECT_EQ(engine.session->LabelScene()->Digest(), whole.LabelScene()->Digest());
    // Takes back the height of element 2. The updated scene has to match a fresh build after an
    // undo too, not only after an edit.
    engine->History(false);
    whole.New(*engine.session->CurrentShared(), false);
    EXPECT_EQ(engine.session->LabelScene()->Digest(), whole.LabelScene()->Digest());
}

TEST(EditorOperations, DeleteNeedsNothingLockedAndTakesTheBindingsOfTheDeletedAlong)
{
    Json document = Label(58, 40, {Text(1, 0, 0, 5, 5), With(Rectangle(2, 6, 0, 5, 5), "locked", true),
        Text(3, 0, 10, 20, 5)});
    TestEngine locked(document);
    // One locked element in the selection stops the whole deletion, so element 1 stays as well and
    // no step is recorded.
    locked->SelectSet(Ids({1, 2}));
    locked->Delete();
    EXPECT_EQ(locked.ElementIds(), Ids({1, 2, 3}));
    EXPECT_EQ(locked.session->UndoCount(), 0U);
    // Copying is not held back by a lock: both selected elements are duplicated, 3 + 2 = 5.
    locked->Duplicate();
    EXPECT_EQ(locked->Elements().size(), 5U);

    document["dataColumnBindings"] = Json::array({{{"tableID", Guid(700)}, {"elementID", Guid(1)}, {"columnName", "A"}},
        {{"tableID", Guid(700)}, {"elementID", Guid(3)}, {"columnName", "B"}}});
    TestEngine bound(document);
    bound->SelectSet(Ids({1}));
    // The element and its binding go in the same step, while the binding of element 3 stays. A
    // binding left behind would name an element that no longer exists.
    bound->Delete();
    EXPECT_EQ(bound.ElementIds(), Ids({2, 3}));
    const Json bindings = bound.session->CurrentShared()->at("dataColumnBindings");
    ASSERT_EQ(bindings.size(), 1U);
    EXPECT_EQ(bindings[0]["elementID"], Guid(3));
    EXPECT_TRUE(bound.SelectedIds().empty());
    EXPECT_EQ(bound.session->UndoCount(), 1U);
}

// Both copies of a group share one new group id, so that selecting or moving the copies does not
// involve the originals.
TEST(EditorOperations, DuplicatesAreOnTopSelectedAndCopiedGroupsAreGroupsOfTheirOwn)
{
    const std::string group = Guid(500);
    TestEngine engine(Label(58, 40, {With(Rectangle(1, 0, 0, 5, 5), "groupID", group),
        With(Rectangle(2, 6, 0, 5, 5), "groupID", group), Rectangle(3, 12, 0, 5, 5)}));
    engine->SelectSet(Ids({1, 2, 3}));
    engine->Duplicate();
    const auto elements = engine->Elements();
    ASSERT_EQ(elements.size(), 6U);
    // Copies are added at the end of the list, in the order of their originals, so indexes 3 to 5
    // belong to elements 1 to 3.
    const Json &first = elements[3], &second = elements[4], &third = elements[5];
    EXPECT_EQ(first["name"], "1 копия");
    EXPECT_EQ(ValueRules::N(first, "xMM"), 2);
    EXPECT_EQ(ValueRules::N(first, "yMM"), 2);
    EXPECT_NE(first["groupID"], group);
    EXPECT_EQ(first["groupID"], second["groupID"]);
    // An element outside any group may lack the key or hold null, and either is accepted.
    EXPECT_TRUE(!third.contains("groupID") || third["groupID"].is_null());
    EXPECT_EQ(engine->Selection().size(), 3U);
    // The last copy becomes the primary element of the new selection.
    EXPECT_EQ(engine->PrimaryId(), ValueRules::S(third, "id"));
    EXPECT_EQ(engine.session->UndoCount(), 1U);
}

// Neither a single element nor a selection that is already one whole group gives a step. Elements
// 2 and 3 do get a new id, and element 1 keeps the old one although it is now alone in its group.
TEST(EditorOperations, GroupingMakesOneNewGroupAndSkipsWhatAlreadyIsOne)
{
    const std::string group = Guid(500);
    TestEngine engine(Label(58, 40, {With(Rectangle(1, 0, 0, 5, 5), "groupID", group),
        With(Rectangle(2, 6, 0, 5, 5), "groupID", group), Rectangle(3, 12, 0, 5, 5)}));
    engine->SelectSet(Ids({3}));
    engine->Group(false);
    engine->SelectSet(Ids({1, 2}));
    engine->Group(false);
    EXPECT_EQ(engine.session->UndoCount(), 0U);

    engine->SelectSet(Ids({2, 3}));
    engine->Group(false);
    EXPECT_EQ(engine.session->UndoCount(), 1U);
    EXPECT_EQ(engine.ElementOf(2)["groupID"], engine.ElementOf(3)["groupID"]);
    EXPECT_NE(engine.ElementOf(2)["groupID"], group);
    EXPECT_EQ(engine.ElementOf(1)["groupID"], group);

    // The selection is still 2 and 3. Ungrouping writes null into the key, and here it has to be
    // present.
    engine->Group(true);
    EXPECT_TRUE(engine.ElementOf(2)["groupID"].is_null());
    EXPECT_TRUE(engine.ElementOf(3)["groupID"].is_null());
}

// With mixed values the first toggle sets the flag on both elements; only when both have it does
// the next one clear it.
TEST(EditorOperations, FlagTogglesOverTheWholeSelection)
{
    TestEngine engine(Label(58, 40, {With(Rectangle(1, 0, 0, 5, 5), "hidden", true), Rectangle(2, 6, 0, 5, 5)}));
    engine->SelectSet(Ids({1, 2}));
    engine->Flag("hidden");
    EXPECT_EQ(engine.ElementOf(1)["hidden"], true);
    EXPECT_EQ(engine.ElementOf(2)["hidden"], true);
    engine->Flag("hidden");
    EXPECT_EQ(engine.ElementOf(1)["hidden"], false);
    EXPECT_EQ(engine.ElementOf(2)["hidden"], false);
    // With a value and an id given, the call sets that value on the named element alone, although
    // both are selected.
    engine->Flag("locked", true, Guid(2));
    EXPECT_EQ(engine.ElementOf(2)["locked"], true);
    EXPECT_FALSE(engine.ElementOf(1).contains("locked") && engine.ElementOf(1)["locked"] == true);
}

// The list runs from back to front. For the drag of 4 and 5 before 2, both are taken out, leaving
// 1, 2, 3, and put back together ahead of 2, which gives 1, 4, 5, 2, 3. An unknown target id means
// the end of the list. A target inside the selection, or a dragged element outside it, changes
// nothing.
TEST(EditorOperations, StackingAndLayerDragsKeepTheMovedElementsInTheirOrder)
{
    struct Row {
        const char* name;
        std::function<void(EditorEngine&)> operation;
        std::vector<std::string> order;
    } rows[] = {
        {"to back", [](EditorEngine& e) { e.SelectSet(Ids({2, 4})); e.Stack(false); }, Ids({2, 4, 1, 3, 5})},
        {"to front", [](EditorEngine& e) { e.SelectSet(Ids({2, 4})); e.Stack(true); }, Ids({1, 3, 5, 2, 4})},
        {"before element 2", [](EditorEngine& e) { e.SelectSet(Ids({4, 5})); e.Reorder(Guid(5), Guid(2)); },
            Ids({1, 4, 5, 2, 3})},
        {"before no element", [](EditorEngine& e) { e.SelectSet(Ids({1, 2})); e.Reorder(Guid(1), Guid(99)); },
            Ids({3, 4, 5, 1, 2})},
        {"before a selected element", [](EditorEngine& e) { e.SelectSet(Ids({1, 3})); e.Reorder(Guid(1), Guid(3)); },
            Ids({1, 2, 3, 4, 5})},
        {"dragging an unselected element", [](EditorEngine& e) { e.SelectSet(Ids({1})); e.Reorder(Guid(2), std::nullopt); },
            Ids({1, 2, 3, 4, 5})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, so that the expected orders all start from 1, 2, 3, 4, 5.
        TestEngine engine(Label(58, 40, Rectangles({1, 2, 3, 4, 5})));
        row.operation(*engine);
        EXPECT_EQ(engine.ElementIds(), row.order);
    }
}

double VisibleLeft(TestEngine& engine, int n)
{
    // Takes the left edge from the drawn scene, not from xMM. The result is dereferenced
    // unchecked, so the element has to be visible.
    return Orvane::Rendering::SceneGeometry::VisibleBounds(engine->VisibleScene(), Guid(n))->x;
}

// A single element goes to the label's own edge, at 0. With two, the leftmost edge of the
// selection is the line, so element 1 stays at x = 10 and element 2 comes to it.
TEST(EditorOperations, AlignmentUsesVisibleEdgesOfTheLabelForOneUnitAndOfTheSelectionForMore)
{
    TestEngine one(Label(58, 40, {Rectangle(1, 10, 5, 10, 5)}));
    one->SelectSet(Ids({1}));
    one->Align(AlignMode::Left);
    EXPECT_NEAR(VisibleLeft(one, 1), 0, 1e-6);

    TestEngine two(Label(58, 40, {Rectangle(1, 10, 5, 10, 5), Rectangle(2, 20, 15, 10, 5)}));
    two->SelectSet(Ids({1, 2}));
    two->Align(AlignMode::Left);
    EXPECT_NEAR(VisibleLeft(two, 2), VisibleLeft(two, 1), 1e-6);
    EXPECT_EQ(ValueRules::N(two.ElementOf(1), "xMM"), 10);
    // Centring on the label uses the label even with two elements selected: 58 / 2 = 29.
    two->Align(AlignMode::LabelCentreX);
    const auto bounds = two->Union(true);
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->Center().x, 29, 1e-6);
    EXPECT_EQ(two.session->UndoCount(), 2U);
}

// Two elements have just one gap, so there is nothing to even out and no step is made.
TEST(EditorOperations, DistributionNeedsThreeUnitsAndEvensTheGaps)
{
    TestEngine two(Label(80, 40, {Rectangle(1, 0, 5, 10, 5), Rectangle(2, 15, 5, 10, 5)}));
    two->SelectSet(Ids({1, 2}));
    two->Distribute(true);
    EXPECT_EQ(two.session->UndoCount(), 0U);

    TestEngine three(Label(80, 40, {Rectangle(1, 0, 5, 10, 5), Rectangle(2, 15, 5, 10, 5), Rectangle(3, 40, 5, 10, 5)}));
    // Selected out of order to show that position decides. The elements span 0 to 50 and cover 30
    // of it, so 20 is left for two gaps of 10, and the middle one goes to 0 + 10 + 10 = 20. The
    // outer two stay.
    three->SelectSet(Ids({3, 1, 2}));
    three->Distribute(true);
    EXPECT_NEAR(ValueRules::N(three.ElementOf(2), "xMM"), 20, 1e-9);
    EXPECT_EQ(ValueRules::N(three.ElementOf(1), "xMM"), 0);
    EXPECT_EQ(ValueRules::N(three.ElementOf(3), "xMM"), 40);
}

TEST(EditorOperations, NudgesWithinOneAndAHalfSecondsAreOneStep)
{
    TestEngine engine(Label(58, 40, {Rectangle(1, 10, 5, 10, 5)}));
    engine->SelectSet(Ids({1}));
    for (int i = 0; i < 5; ++i) {
        // The test moves the clock by hand, so it neither waits nor depends on the machine's
        // speed. Steps of 200 ms stay well inside the window.
        engine.clock->now += 200;
        engine->Nudge(0.1, 0);
    }
    // Repeatedly adding 0.1 is not exact in binary, so this comparison allows for the last few
    // bits.
    EXPECT_DOUBLE_EQ(ValueRules::N(engine.ElementOf(1), "xMM"), 10.5);
    EXPECT_EQ(engine.session->UndoCount(), 1U);
    // Two seconds are longer than the window, so the next nudge starts a second step. The second
    // undo below then takes back all five earlier nudges at once.
    engine.clock->now += 2000;
    engine->Nudge(0, -1);
    EXPECT_EQ(engine.session->UndoCount(), 2U);
    engine->History(false);
    engine->History(false);
    EXPECT_EQ(ValueRules::N(engine.ElementOf(1), "xMM"), 10);
    EXPECT_EQ(ValueRules::N(engine.ElementOf(1), "yMM"), 5);
}

// A property reaches only the selected elements whose kind has it: the font size goes to the text
// and the barcode and skips the rectangle, while the name goes to all three.
TEST(EditorOperations, PropertiesReachTheKindsThatOfferThemAndRotationAddsUp)
{
    Json barcode = Element(2, "code128", 0, 10, 40, 15);
    barcode["barcodeValue"] = "12345";
    TestEngine engine(Label(58, 40, {Text(1, 0, 0, 20, 5), barcode, Rectangle(3, 30, 0, 5, 5)}));
    engine->SelectSet(Ids({1, 2, 3}));
    engine->Property("fontSizePt", Json(14));
    EXPECT_EQ(engine.ElementOf(1)["fontSizePt"], 14);
    EXPECT_EQ(engine.ElementOf(2)["fontSizePt"], 14);
    EXPECT_NE(engine.ElementOf(3)["fontSizePt"], 14);
    engine->Property("name", Json("Все"));
    EXPECT_EQ(engine.ElementOf(3)["name"], "Все");
    engine->Property("lineWidthMM", Json(0.5), "rectangle");
    EXPECT_EQ(engine.ElementOf(3)["lineWidthMM"], 0.5);

    engine->ToggleText("bold");
    EXPECT_EQ(engine.ElementOf(1)["bold"], true);
    EXPECT_EQ(engine.ElementOf(2)["bold"], true);
    engine->ToggleText("bold");
    EXPECT_EQ(engine.ElementOf(1)["bold"], false);
    // Counted first, because toggling a text style with only a rectangle selected must not add a
    // step.
    const std::size_t steps = engine.session->UndoCount();
    engine->SelectSet(Ids({3}));
    engine->ToggleText("underline");
    EXPECT_EQ(engine.session->UndoCount(), steps);

    engine->Property("rotation", Json(300));
    // The turn is added to the present angle and not wrapped at 360: 300 + 90 = 390.
    engine->Rotate(90, true);
    EXPECT_EQ(ValueRules::N(engine.ElementOf(3), "rotation"), 390);
}

TEST(EditorOperations, ScalingLeavesAnAxisWithFactorOneAlone)
{
    TestEngine engine(Label(58, 40, {}));
    Json element = Rectangle(1, 4, 6, 10, 5);
    // Scale works directly on the element passed in, so the label can stay empty. Horizontally the
    // offset from the old rectangle is scaled and set on the new origin: 100 + (4 - 2) * 1.5 =
    // 103, with a width of 10 * 1.5 = 15. Vertically the factor is 1, so y stays 6 instead of
    // becoming 104.
    engine->Scale(element, {2, 2, 20, 10}, 1.5, 1, 100, 100, true);
    EXPECT_EQ(ValueRules::N(element, "xMM"), 103);
    EXPECT_EQ(ValueRules::N(element, "widthMM"), 15);
    EXPECT_EQ(ValueRules::N(element, "yMM"), 6);
    EXPECT_EQ(ValueRules::N(element, "heightMM"), 5);
}

TEST(EditorOperations, ADuplicatePastTenThousandElementsFailsAndChangesNothing)
{
    std::vector<Json> elements;
    for (int n = 1; n <= 10'000; ++n) {
        // Exactly as many elements as a label may hold, so a single copy already goes over the
        // limit.
        elements.push_back(Element(n, "line", 0, 0, 1, 0));
    }
    TestEngine engine(Label(58, 40, elements));
    engine->SelectSet(Ids({1}));
    try {
        engine->Duplicate();
        FAIL() << "the 10,001st element was added";
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), "OBJECT_LIMIT");
    }
    // The limit has to be enforced before the document is touched: no element is added and no undo
    // step is left behind.
    EXPECT_EQ(engine->Elements().size(), 10'000U);
    EXPECT_EQ(engine.session->UndoCount(), 0U);
}

// The only selected element is locked, which leaves these operations without a target. They return
// quietly: no exception, no step, and no change notice that would cause a needless redraw.
TEST(EditorOperations, AnOperationWithNothingToWorkOnRaisesNothing)
{
    TestEngine engine(Label(58, 40, {With(Rectangle(1, 0, 0, 5, 5), "locked", true)}));
    engine->SelectSet(Ids({1}));
    const int changed = engine.changed;
    engine->Property("name", Json("x"));
    engine->Nudge(1, 1);
    engine->Stack(true);
    engine->Group(false);
    engine->Align(AlignMode::Left);
    engine->Distribute(false);
    engine->Rotate(5, true);
    EXPECT_EQ(engine.changed, changed);
    EXPECT_EQ(engine.session->UndoCount(), 0U);
}

}
