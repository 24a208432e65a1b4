// Gestures previewed from one snapshot and ended in exactly one step or none, and the paint preview
// of a colour choice.
#include "EditorTestLabels.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace EditorTests;
using Orvane::Core::ValueRules;

// Works on a copy, so that a locked element can be written inline in the list of a label.
Json Locked(Json element)
{
    element["locked"] = true;
    return element;
}

// Gives each test a fresh engine with two selected rectangles, the first free at x = 10 and the
// second locked at x = 30. A gesture over the selection may change only the first, and the second
// shows whether a lock was respected.
class EditorGesture : public testing::Test {
protected:
    EditorGesture() : engine(Label(58, 40, {Rectangle(1, 10, 5, 10, 5), Locked(Rectangle(2, 30, 5, 10, 5))}))
    {
        engine->SelectSet(Ids({1, 2}));
    }

    // Reads the document itself, where VisibleX reads what the canvas shows. During a gesture the
    // two differ, and the tests rely on that to tell a preview from a finished step.
    double X(int n) { return ValueRules::N(engine.ElementOf(n), "xMM"); }
    double VisibleX(int n)
    {
        for (const Json& element : engine->VisibleElements()) {
            if (element["id"] == Guid(n)) {
                return ValueRules::N(element, "xMM");
            }
        }
        // No test here expects an element left of x = 10, so -1 cannot pass for a real position.
        return -1;
    }

    TestEngine engine;
};

// Offsets count from the snapshot taken at the start, not from the previous preview: moves of 1
// and then 3 show 10 + 3 = 13, not 14.
TEST_F(EditorGesture, PreviewsStartFromTheSnapshotAndTheEndIsOneStep)
{
    const std::uint64_t token = engine->BeginGesture();
    EXPECT_TRUE(engine->PreviewMove(token, 1, 0));
    // Kept only to compare addresses. It is not read after the next preview, which puts another
    // scene in its place.
    const Tamsel::Scene* first = engine->VisibleScene();
    EXPECT_TRUE(engine->PreviewMove(token, 3, 0));
    EXPECT_NE(engine->VisibleScene(), first);
    EXPECT_EQ(VisibleX(1), 13);
    // The locked element does not move, and the document is untouched until the end.
    EXPECT_EQ(VisibleX(2), 30);
    EXPECT_EQ(X(1), 10);
    engine->EndGesture(token);
    EXPECT_EQ(X(1), 13);
    EXPECT_EQ(engine.session->UndoCount(), 1U);
    // With the gesture over, the canvas is back on the session's own scene, the same object and
    // not an equal copy. The token is used up as well, so a late move is refused.
    EXPECT_EQ(engine->VisibleScene(), engine.session->LabelScene());
    EXPECT_FALSE(engine->PreviewMove(token, 5, 0));
}

TEST_F(EditorGesture, StaleTokensAndChangedSelectionsAreRefused)
{
    const std::uint64_t cancelled = engine->BeginGesture();
    engine->CancelGesture(true);
    EXPECT_FALSE(engine->PreviewMove(cancelled, 1, 0));

    const std::uint64_t token = engine->BeginGesture();
    EXPECT_TRUE(engine->PreviewMove(token, 1, 0));
    // The snapshot belongs to the selection it was taken with. Once that changes, further previews
    // are refused, and ending the gesture drops even the good preview made before.
    engine->SelectSet(Ids({1}));
    EXPECT_FALSE(engine->PreviewMove(token, 2, 0));
    engine->EndGesture(token);
    EXPECT_EQ(X(1), 10);
    EXPECT_EQ(engine.session->UndoCount(), 0U);
}

TEST_F(EditorGesture, AGestureWithoutAGoodPreviewEndsWithoutAStepButWithANotice)
{
    const std::uint64_t token = engine->BeginGesture();
    // Read after the gesture has begun, so that the difference counts only the notice raised by
    // its end.
    const int changed = engine.changed;
    engine->EndGesture(token);
    EXPECT_EQ(engine.changed, changed + 1);
    EXPECT_EQ(engine.session->UndoCount(), 0U);

    // Only the locked element is selected now, so there is nothing to move and the gesture is
    // refused at its start, before a token exists.
    engine->SelectSet(Ids({2}));
    try {
        engine->BeginGesture();
        FAIL() << "a gesture over a locked element";
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), "NO_SELECTION");
    }
}

TEST_F(EditorGesture, AFailingPreviewIsReportedOnceAndTheNextOneWorks)
{
    const std::uint64_t token = engine->BeginGesture();
    EXPECT_TRUE(engine->PreviewMove(token, 1, 0));
    const int changed = engine.changed;
    // The exception does not reach the caller: the preview returns false, the failure is recorded,
    // and one change notice goes out.
    EXPECT_FALSE(engine->PreviewEdit(token, [](Json&) { throw std::runtime_error("preview"); }));
    EXPECT_EQ(engine.failures.size(), 1U);
    EXPECT_EQ(engine.changed, changed + 1);
    // The canvas shows the document again.
    EXPECT_EQ(VisibleX(1), 10);
    // The failure does not end the gesture. The same token still works, and the move again counts
    // from the snapshot: 10 + 2 = 12.
    EXPECT_TRUE(engine->PreviewMove(token, 2, 0));
    EXPECT_EQ(VisibleX(1), 12);
    EXPECT_EQ(engine.failures.size(), 1U);
}

// Each move starts again from the snapshot, however the previews' documents are made, and a reader
// holding one preview keeps it as it was.
TEST_F(EditorGesture, EachPreviewShowsItsOwnMoveAndAHeldPreviewStaysAsItWas)
{
    // Takes the position from the drawn scene instead of the JSON, and fetches the scene anew at
    // each call because previews replace it. Ink positions are compared with a tolerance of 1e-4,
    // the JSON values exactly.
    const auto inkX = [&] { return engine->VisibleScene()->InkBoxes()->at(Guid(1)).X; };
    const double before = inkX();
    const std::uint64_t token = engine->BeginGesture();
    ASSERT_TRUE(engine->PreviewMove(token, 1, 0));
    // The single element and the list are both held across the next preview. They must still read
    // 11 when the canvas already shows 13.
    const Orvane::Editor::ElementRef held = engine->VisibleElement(Guid(1));
    const Orvane::Editor::ElementList heldList = engine->VisibleElements();
    ASSERT_TRUE(engine->PreviewMove(token, 3, 0));
    EXPECT_EQ(ValueRules::N(*held, "xMM"), 11);
    EXPECT_EQ(ValueRules::N(heldList[0], "xMM"), 11);
    EXPECT_EQ(VisibleX(1), 13);
    EXPECT_NEAR(inkX() - before, 3, 1e-4);
    // The offsets go down as well as up, so a move added to the previous one would show: 0.5 after
    // 2 has to give 10.5, not 12.5.
    for (const double dx : {2.0, 0.5, 4.0}) {
        SCOPED_TRACE(dx);
        ASSERT_TRUE(engine->PreviewMove(token, dx, 0));
        EXPECT_EQ(VisibleX(1), 10 + dx);
        EXPECT_EQ(VisibleX(2), 30);
        EXPECT_NEAR(inkX() - before, dx, 1e-4) << "the scene shows this move, not one kept from before";
    }
    engine->EndGesture(token);
    EXPECT_EQ(X(1), 14);
    EXPECT_NEAR(inkX() - before, 4, 1e-4);
}

// A preview validates only the elements it changes, and refuses them as the whole label would be.
TEST_F(EditorGesture, APreviewMovingAnElementPastTheLimitIsRefused)
{
    const std::uint64_t token = engine->BeginGesture();
    EXPECT_FALSE(engine->PreviewMove(token, 20000, 0));
    // An ASSERT, because the next step takes the first entry of the list.
    ASSERT_EQ(engine.failures.size(), 1U);
    try {
        // Failures are kept as exception pointers, so one has to be thrown again before its code
        // and field can be read.
        std::rethrow_exception(engine.failures.front());
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), "INVALID_DOCUMENT");
        EXPECT_EQ(failure.Field(), "limit");
    }
    EXPECT_TRUE(engine->PreviewMove(token, 1, 0));
    EXPECT_EQ(VisibleX(1), 11);
}

// Snapping divides by 15 and rounds: 22.5 / 15 = 1.5 goes up to 2, which is 30 degrees, and 7.4 /
// 15 = 0.49 goes to 0. The angle counts from the snapshot, so the unsnapped 7.4 is not added to an
// earlier preview.
TEST_F(EditorGesture, RotationSnapsToFifteenDegreesRoundingHalvesAway)
{
    const std::uint64_t token = engine->BeginGesture();
    const auto rotation = [&] {
        return ValueRules::N(*engine->VisibleElements().begin(), "rotation");
    };
    EXPECT_TRUE(engine->PreviewRotation(token, 22.5, true));
    EXPECT_EQ(rotation(), 30);
    EXPECT_TRUE(engine->PreviewRotation(token, 7.4, true));
    EXPECT_EQ(rotation(), 0);
    EXPECT_TRUE(engine->PreviewRotation(token, 7.4, false));
    EXPECT_EQ(rotation(), 7.4);
    EXPECT_EQ(ValueRules::N(engine->VisibleElements()[1], "rotation"), 0);
}

TEST_F(EditorGesture, GroupScaleKeepsTheLastGoodPreviewBelowHalfAMillimetre)
{
    const std::uint64_t token = engine->BeginGesture();
    const Orvane::Core::MmRect origin{10, 5, 10, 5};
    EXPECT_TRUE(engine->PreviewGroupScale(token, origin, 10, 5, 20, 5));
    EXPECT_EQ(ValueRules::N(engine->VisibleElements()[0], "widthMM"), 20);
    const Tamsel::Scene* shown = engine->VisibleScene();
    // A width of 0.4 is under the limit, yet the call returns true: the gesture goes on, and the
    // canvas keeps the very scene of the 20 mm preview.
    EXPECT_TRUE(engine->PreviewGroupScale(token, origin, 10, 5, 0.4, 5));
    EXPECT_EQ(engine->VisibleScene(), shown);
    EXPECT_EQ(ValueRules::N(engine->VisibleElements()[0], "widthMM"), 20);
}

TEST_F(EditorGesture, EditsCancelARunningGesture)
{
    const std::uint64_t token = engine->BeginGesture();
    EXPECT_TRUE(engine->PreviewMove(token, 1, 0));
    // The rename is an edit of its own, so the running gesture is dropped: the canvas goes back to
    // x = 10 and the token stops working.
    engine->Property("name", Json("другое"));
    EXPECT_EQ(VisibleX(1), 10);
    EXPECT_FALSE(engine->PreviewMove(token, 2, 0));
}

TEST_F(EditorGesture, APaintPreviewShowsWhileItMatchesTheSelection)
{
    const Tamsel::Scene* document = engine->VisibleScene();
    engine->BeginPaintPreview();
    // The callback gets the whole document, hence the path through the list of elements to the
    // first one.
    engine->PreviewPaint([](Json& d) { d["elements"][0]["fill"] = {{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}}; });
    const Tamsel::Scene* painted = engine->VisibleScene();
    EXPECT_NE(painted, document);
    // A different address shows only that a scene was built; the digest shows that it also draws
    // something else.
    EXPECT_NE(painted->Digest(), document->Digest());
    // An edit does not end the paint preview.
    engine->Property("name", Json("другое"));
    EXPECT_EQ(engine->VisibleScene(), painted);
    // A changed selection hides the preview before anyone ends it, and ending it afterwards
    // changes nothing on the canvas.
    engine->SelectSet(Ids({1}));
    EXPECT_EQ(engine->VisibleScene(), engine.session->LabelScene());
    engine->EndPaintPreview(true);
    EXPECT_EQ(engine->VisibleScene(), engine.session->LabelScene());

    TestEngine empty;
    EXPECT_THROW(empty->BeginPaintPreview(), Tamsel::TamselError);
}

TEST_F(EditorGesture, APaintPreviewStaysWithItsTabAcrossASwitchAndBack)
{
    engine->BeginPaintPreview();
    engine->PreviewPaint([](Json& d) { d["elements"][0]["fill"] = {{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}}; });
    const Tamsel::Scene* painted = engine->VisibleScene();
    // The other tab holds the same label, the same elements selected: the preview is still not its own.
    const auto other = std::make_shared<Tamsel::DocumentSession>(SharedShaper());
    other->New(*engine.session->CurrentShared(), false);
    // Both sessions have the same load generation, label and selection, so none of these can tell
    // the tabs apart. Without this equality the test would pass for a simpler reason.
    ASSERT_EQ(other->LoadGeneration(), engine.session->LoadGeneration());
    engine->Activate(other, Ids({1, 2}));
    EXPECT_EQ(engine->VisibleScene(), other->LabelScene());
    engine->Activate(engine.session, Ids({1, 2}));
    ASSERT_EQ(engine->VisibleScene(), painted);
    // The digest is copied into a string before the next preview, which may replace the scene that
    // the pointer refers to.
    const std::string red = painted->Digest();
    engine->PreviewPaint([](Json& d) { d["elements"][0]["fill"] = {{"r", 0}, {"g", 0}, {"b", 1}, {"a", 1}}; });
    EXPECT_NE(engine->VisibleScene(), engine.session->LabelScene()) << "the preview goes on after the return";
    EXPECT_NE(engine->VisibleScene()->Digest(), red);
}

}
