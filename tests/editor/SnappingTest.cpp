// Snapping a move or a resize onto guides, the label and the other elements, the guides of a
// document, and the drawn boxes measured on scenes of the resized elements alone.
#include "EditorTestLabels.h"

#include "core/json/ValueRules.h"
#include "editor/DocumentGuides.h"
#include "editor/EditorGeometry.h"
#include "editor/SnappedResize.h"
#include "editor/Snapping.h"
#include "rendering/ink/SceneGeometry.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace EditorTests;
using Orvane::Core::MmRect;
using TestSupport::Barcode;
using Orvane::Core::ValueRules;
using Orvane::Editor::DocumentGuides;
using Orvane::Editor::GuideLine;
using Orvane::Editor::ResizeGesture;
using Orvane::Editor::SnapKind;
using Orvane::Editor::SnappedResize;
using Orvane::Editor::SnapTarget;
using Orvane::Editor::SnapTargets;
using Orvane::Editor::Snapping;
using Orvane::Rendering::SceneGeometry;

// Ids start at 900, so guide 1 is Guid(901), clear of the small numbers used for elements. The
// tests below name guides by that sum.
Json Guide(int n, const std::string& orientation, double position)
{
    return Json {{"id", Guid(900 + n)}, {"orientation", orientation}, {"positionMM", position}};
}

Json WithGuides(Json label, const std::vector<Json>& guides)
{
    label["guides"] = guides;
    return label;
}

// Keeps the order of the targets and drops kind and index, so a comparison also pins the order in
// which they were collected.
std::vector<double> Positions(const std::vector<SnapTarget>& targets)
{
    std::vector<double> positions;
    for (const SnapTarget& target : targets) {
        positions.push_back(target.Position);
    }
    return positions;
}

// A match carries the offset to add to the candidate and the position of the target it reached;
// without a match both are 0.
TEST(SnappingTest, TheNearestTargetWithinSixPixelsWinsWithTiesByKindThenOrderThenCandidate)
{
    struct Case {
        const char* name;
        std::vector<double> candidates;
        std::vector<SnapTarget> targets;
        double zoom;
        bool found;
        double offset;
        double position;
    };
    // Six pixels are 1.5 mm at zoom 1 and 0.75 mm at zoom 2, so a gap of 0.9 mm is missed there.
    // In the tie rows the winner has the higher index or stands later in the list, which shows
    // that kind counts before index, and index before list position. In the candidate row, 19
    // needs +1 and 21 needs -1, and the first candidate wins.
    const std::vector<Case> cases = {
        {"1.5 mm is within 6 px at zoom 1", {18.5}, {{20, SnapKind::Guide, 0}}, 1, true, 1.5, 20},
        {"1.6 mm is not", {18.4}, {{20, SnapKind::Guide, 0}}, 1, false, 0, 0},
        {"at zoom 2 the reach halves", {19.1}, {{20, SnapKind::Guide, 0}}, 2, false, 0, 0},
        {"the nearer target", {10}, {{11, SnapKind::Guide, 0}, {10.5, SnapKind::Element, 1}}, 1, true, 0.5, 10.5},
        {"a guide before the label", {10}, {{11, SnapKind::Label, 0}, {11, SnapKind::Guide, 5}}, 1, true, 1, 11},
        {"the label before an element", {10}, {{9, SnapKind::Element, 0}, {11, SnapKind::Label, 3}}, 1, true, 1, 11},
        {"the earlier of two elements", {10}, {{9, SnapKind::Element, 4}, {11, SnapKind::Element, 2}}, 1, true, 1, 11},
        {"the earlier candidate", {19, 21}, {{20, SnapKind::Guide, 0}}, 1, true, 1, 20},
        {"no targets", {10}, {}, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto match = Snapping::Snap(c.candidates, c.targets, c.zoom);
        EXPECT_EQ(match.Found, c.found) << c.name;
        EXPECT_DOUBLE_EQ(match.Offset, c.offset) << c.name;
        EXPECT_DOUBLE_EQ(match.Position, c.position) << c.name;
    }
}

// The two axes are settled separately: one may snap the drawn box to a target while the other,
// finding none in reach, rounds the frame. Drawn box and frame differ slightly here, so that
// mixing them up would change the results.
TEST(SnappingTest, AMoveSnapsItsDrawnBoxElseLandsItsFrameOnWholeMillimetres)
{
    SnapTargets targets;
    targets.X = {{32, SnapKind::Guide, 0}};
    const MmRect drawn {10.2, 10, 20, 10};
    const MmRect frame {10, 10.3, 20, 10};

    // The drawn right edge 30.2 + 0.3 is 1.5 mm from the guide.
    const auto snapped = Snapping::Move(0.3, 3.4, drawn, frame, targets, 1);
    // The drag of 0.3 plus the remaining 1.5 to the guide at 32.
    EXPECT_NEAR(snapped.Dx, 1.8, 1e-12);
    ASSERT_TRUE(snapped.VerticalGuide);
    EXPECT_DOUBLE_EQ(*snapped.VerticalGuide, 32);
    // No horizontal target: the frame's top lands on 14.
    EXPECT_NEAR(snapped.Dy, 3.7, 1e-12);
    EXPECT_FALSE(snapped.HorizontalGuide);

    // 1.6 mm away: the frame's left stays on 10.
    const auto whole = Snapping::Move(0.2, 0, drawn, frame, targets, 1);
    EXPECT_DOUBLE_EQ(whole.Dx, 0);
    EXPECT_FALSE(whole.VerticalGuide);

    // Without a drawn box there is neither snapping nor rounding, and the raw drag comes back.
    const auto unchanged = Snapping::Move(0.4, 0.3, std::nullopt, frame, targets, 1);
    EXPECT_DOUBLE_EQ(unchanged.Dx, 0.4);
    EXPECT_DOUBLE_EQ(unchanged.Dy, 0.3);
}

class SnapTargetsTest : public testing::Test {
protected:
    SnapTargetsTest()
    {
        Json grouped2 = Rectangle(2, 40, 5, 10, 10);
        Json grouped3 = Rectangle(3, 60, 20, 10, 10);
        // The shared group id makes elements 2 and 3 count as one box, which gives three positions
        // per axis instead of six.
        grouped2["groupID"] = grouped3["groupID"] = Guid(50);
        Json hidden = Rectangle(4, 5, 30, 10, 10);
        hidden["hidden"] = true;
        // Element 5 covers the whole label as a fill, element 4 is hidden, and element 1 is the
        // one Collect passes as selected. None of the three may add a target.
        label = WithGuides(Label(100, 50,
                               {Element(5, "ziverFill", 0, 0, 100, 50), Rectangle(1, 10, 10, 10, 10), grouped2, grouped3,
                                   hidden}),
            {Guide(1, "vertical", 33), Guide(2, "horizontal", 7)});
    }

    // Builds a new engine for the given document, so a test can change the label between calls and
    // collect again.
    SnapTargets Collect(const Json& document, bool smart)
    {
        TestEngine engine(document);
        return Snapping::Collect(*engine->Document()->CurrentShared(), smart, engine->Elements(), {Guid(1)},
            engine->VisibleScene());
    }

    Json label;
};

TEST_F(SnapTargetsTest, GuidesTheLabelAndEachGroupAsOneBoxButNotTheSelectionHiddenOrFill)
{
    // The group's box is taken from the drawn scene rather than from the frames, because targets
    // follow what is visible.
    TestEngine engine(label);
    const auto box2 = SceneGeometry::VisibleBounds(engine->VisibleScene(), Guid(2));
    const auto box3 = SceneGeometry::VisibleBounds(engine->VisibleScene(), Guid(3));
    ASSERT_TRUE(box2 && box3);
    const MmRect group = box2->Union(*box3);

    const SnapTargets targets = Collect(label, true);
    // Guides come first, then the label's start, middle and end, then the same three for the
    // group.
    EXPECT_EQ(Positions(targets.X),
        (std::vector<double> {33, 0, 50, 100, group.x, group.x + group.width / 2, group.x + group.width}));
    EXPECT_EQ(Positions(targets.Y),
        (std::vector<double> {7, 0, 25, 50, group.y, group.y + group.height / 2, group.y + group.height}));
    EXPECT_EQ(targets.X[0].Kind, SnapKind::Guide);
    EXPECT_EQ(targets.X[1].Kind, SnapKind::Label);
    EXPECT_EQ(targets.X[4].Kind, SnapKind::Element);
    // One running number over both lists.
    std::set<std::size_t> indices;
    for (const auto* list : {&targets.X, &targets.Y}) {
        for (const SnapTarget& target : *list) {
            indices.insert(target.Index);
        }
    }
    EXPECT_EQ(indices.size(), targets.X.size() + targets.Y.size());
}

TEST_F(SnapTargetsTest, SmartSnappingOffLeavesGuidesAndHiddenGuidesLeaveNothing)
{
    const SnapTargets guidesOnly = Collect(label, false);
    EXPECT_EQ(Positions(guidesOnly.X), std::vector<double> {33});
    EXPECT_EQ(Positions(guidesOnly.Y), std::vector<double> {7});

    // With smart snapping off the guides are the only source, so hiding them leaves both lists
    // empty.
    label["guidesVisible"] = false;
    const SnapTargets none = Collect(label, false);
    EXPECT_TRUE(none.X.empty());
    EXPECT_TRUE(none.Y.empty());
}

// Place finds a guide by id: a known one is moved, an unknown one is appended. The last argument
// tells that the drag ended on the ruler, which removes a known guide.
TEST(DocumentGuidesTest, AGuideDragEndsMovedAddedOrRemovedAndTheGuidesShown)
{
    Json document = {{"guides", Json::array({Guide(1, "vertical", 10)})}, {"guidesVisible", false}};
    DocumentGuides::Place(document, {Guid(901), true, 12.5}, false);
    EXPECT_EQ(document["guides"][0]["positionMM"], 12.5);
    // Placing a guide turns the display of guides back on.
    EXPECT_EQ(document["guidesVisible"], true);

    DocumentGuides::Place(document, {Guid(902), false, 4}, false);
    ASSERT_EQ(document["guides"].size(), 2U);
    // Comparing the dumps is stricter than comparing values: it tells 4.0 from an integer 4, which
    // == treats as equal.
    EXPECT_EQ(document["guides"][1].dump(), Guide(2, "horizontal", 4).dump());

    // A new guide dropped on its ruler adds nothing.
    DocumentGuides::Place(document, {Guid(903), true, 1}, true);
    EXPECT_EQ(document["guides"].size(), 2U);
    DocumentGuides::Place(document, {Guid(901), true, 1}, true);
    ASSERT_EQ(DocumentGuides::Of(document).size(), 1U);
    EXPECT_EQ(DocumentGuides::Of(document)[0].Id, Guid(902));

    EXPECT_TRUE(DocumentGuides::Remove(document, Guid(902)));
    // The result says whether a guide was removed, so a second call with the same id gives false.
    EXPECT_FALSE(DocumentGuides::Remove(document, Guid(902)));
    EXPECT_TRUE(document["guides"].empty());

    // A "guides" value that is not an array reads as no guides, and Place puts an array with the
    // new guide in its stead.
    Json broken = {{"guides", "none"}};
    EXPECT_TRUE(DocumentGuides::Of(broken).empty());
    DocumentGuides::Place(broken, {Guid(904), false, 3}, false);
    EXPECT_EQ(broken["guides"].size(), 1U);
}

// A thousand guides are still accepted. The one beyond makes the whole edit throw, leaving the
// document as it was and no undo step.
TEST(DocumentGuidesTest, AGuidePastTheThousandFailsTheEditAndChangesNothing)
{
    std::vector<Json> guides;
    for (int n = 0; n < 1000; ++n) {
        // The ids from 10000 on cannot match Guid(1), so the Place below really adds a guide
        // instead of moving one.
        guides.push_back(Json {{"id", Guid(10000 + n)}, {"orientation", "vertical"}, {"positionMM", n % 50}});
    }
    TestEngine engine(WithGuides(Label(58, 40, {}), guides));
    EXPECT_ANY_THROW(engine->Edit([](Json& document) { DocumentGuides::Place(document, {Guid(1), true, 5}, false); }));
    EXPECT_EQ(engine->Document()->CurrentShared()->at("guides").size(), 1000U);
    EXPECT_EQ(engine->Document()->UndoCount(), 0U);
}

class SnappedResizeTest : public testing::Test {
protected:
    explicit SnappedResizeTest() = default;

    void Open(const Json& document, std::initializer_list<int> selected)
    {
        engine = std::make_unique<TestEngine>(document);
        (*engine)->SelectSet(Ids(selected));
    }

    // Records the frames from which later steps are computed, the united one and one per eligible
    // element, then takes the token that ties the steps to this gesture. Something must be
    // selected, since the union is dereferenced unchecked.
    ResizeGesture Begin(int handle, bool group)
    {
        ResizeGesture gesture;
        gesture.Handle = handle;
        gesture.GroupMode = group;
        gesture.StartFrame = *(*engine)->Union(false);
        for (const Json& element : (*engine)->Eligible()) {
            gesture.StartFrames.emplace(ValueRules::S(element, "id"), Orvane::Editor::EditorGeometry::Frame(element));
        }
        gesture.Token = (*engine)->BeginGesture();
        return gesture;
    }

    // Returns a copy of the element as currently shown, with an unfinished gesture's change
    // included, or a JSON null if no such id is visible.
    Json Visible(int n)
    {
        for (const Json& element : (*engine)->VisibleElements()) {
            if (element["id"] == Guid(n)) {
                return element;
            }
        }
        return nullptr;
    }

    // Empty until Open is called, so a test must open a label before using Begin or Visible.
    std::unique_ptr<TestEngine> engine;
};

TEST_F(SnappedResizeTest, EdgesLandOnWholeMillimetresWithoutTargets)
{
    Open(Label(100, 50, {Rectangle(1, 5, 5, 30, 10)}), {1});
    const ResizeGesture right = Begin(5, false);
    EXPECT_TRUE(SnappedResize::Apply(**engine, right, 10.4, 0, false, {}, 1).Accepted);
    EXPECT_DOUBLE_EQ(ValueRules::N(Visible(1), "xMM") + ValueRules::N(Visible(1), "widthMM"), 45);

    // The second gesture starts from the rectangle as opened, 5 to 35, not from the 45 shown by
    // the first, which was not committed. The left edge dragged to 45 therefore stops at 34.
    const ResizeGesture left = Begin(7, false);
    SnappedResize::Apply(**engine, left, 40, 0, false, {}, 1);
    EXPECT_DOUBLE_EQ(ValueRules::N(Visible(1), "xMM"), 34);
}

TEST_F(SnappedResizeTest, TheCorrectionPutsTheDrawnEdgeNotTheFrameOnTheTarget)
{
    // A 2 mm outline draws 1 mm outside the frame.
    Json outlined = Rectangle(1, 10, 10, 10, 10);
    outlined["strokeEnabled"] = true;
    outlined["stroke"] = {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 1}};
    outlined["lineWidthMM"] = 2;
    Open(Label(100, 50, {outlined}), {1});
    const double drawnRight = [&] {
        const auto box = SceneGeometry::VisibleBounds((*engine)->VisibleScene(), Guid(1));
        return box->x + box->width;
    }();
    // The numbers below rest on this: the frame ends at 20 and the outline adds 1 mm.
    ASSERT_NEAR(drawnRight, 21, 1e-6);
    SnapTargets targets;
    // 0.7 mm beyond where the drawn edge lands after a 3 mm drag.
    targets.X = {{24.7, SnapKind::Guide, 0}};

    const ResizeGesture gesture = Begin(5, false);
    // The 3 mm drag brings the drawn edge to 24, and the remaining 0.7 to the guide is within
    // reach, so the frame's edge ends at 20 + 3 + 0.7 = 23.7.
    const auto step = SnappedResize::Apply(**engine, gesture, 3, 0, false, targets, 1);
    ASSERT_TRUE(step.Accepted);
    ASSERT_TRUE(step.VerticalGuide);
    EXPECT_DOUBLE_EQ(*step.VerticalGuide, 24.7);
    const auto drawn = SceneGeometry::VisibleBounds((*engine)->VisibleScene(), Guid(1));
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->x + drawn->width, 24.7, 1e-4);
    // The frame's edge is off whole millimetres for it.
    EXPECT_NEAR(ValueRules::N(Visible(1), "xMM") + ValueRules::N(Visible(1), "widthMM"), 23.7, 1e-4);
    EXPECT_FALSE(step.HorizontalGuide);
}

TEST_F(SnappedResizeTest, AGroupScalesFromItsStartFrameOntoTheTarget)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 10, 10), Rectangle(2, 30, 10, 10, 10)}), {1, 2});
    const ResizeGesture gesture = Begin(5, true);
    EXPECT_TRUE(SnappedResize::Apply(**engine, gesture, 10, 0, false, {}, 1).Accepted);
    // 10-40 became 10-50: each element 4/3 wider.
    EXPECT_NEAR(ValueRules::N(Visible(2), "xMM") + ValueRules::N(Visible(2), "widthMM"), 50, 1e-6);
    EXPECT_NEAR(ValueRules::N(Visible(1), "widthMM"), 40.0 / 3, 1e-6);

    SnapTargets targets;
    targets.X = {{51.2, SnapKind::Element, 0}};
    // The same gesture is applied again with the same 10 mm, which counts from the start frames
    // and not from the last step. The group's edge is thus at 50 before snapping, 1.2 mm from the
    // target; added to the last step it would be at 60, out of reach.
    const auto step = SnappedResize::Apply(**engine, gesture, 10, 0, false, targets, 1);
    ASSERT_TRUE(step.VerticalGuide);
    // The union of the drawn boxes is checked here, while Begin takes the union of the frames.
    const auto united = (*engine)->Union(true);
    ASSERT_TRUE(united);
    EXPECT_NEAR(united->x + united->width, 51.2, 1e-4);
}

// Resizing measures elements on a scene of their own, so that measurement must equal the one on
// the full label exactly; hence no tolerance. A barcode, a plain text and a turned text are tried.
TEST_F(SnappedResizeTest, InkMeasuredAloneIsTheInkOnTheWholeLabel)
{
    Json turned = Text(3, 20, 20, 30, 8, "Молоко 3,2 %");
    turned["rotation"] = 15;
    Open(Label(100, 60, {Barcode(1, "ean13", 5, 5, 40, 20), Text(2, 50, 5, 40, 10), turned, Rectangle(4, 0, 0, 100, 60)}),
        {});
    for (int n : {1, 2, 3}) {
        // The span only points at this local, so it has to stay alive during the InkUnion call.
        const Json element = engine->ElementOf(n);
        const auto alone = (*engine)->InkUnion(std::span(&element, 1));
        const auto whole = SceneGeometry::VisibleBounds((*engine)->VisibleScene(), Guid(n));
        ASSERT_TRUE(alone && whole) << n;
        EXPECT_EQ(*alone, *whole) << n;
    }
}

}
