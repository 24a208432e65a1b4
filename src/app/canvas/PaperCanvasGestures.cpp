// One gesture per press of the left button: panning, a new element drawn with a tool, a marquee, a
// move, a resize or a rotation, the last three previewed by the engine and committed as one step.
#include "canvas/PaperCanvas.h"

#include "canvas/CanvasElements.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorRounding.h"
#include "editor/SnappedResize.h"
#include "editor/StageEditor.h"
#include "toolkit/input/PointerCapture.h"

#include <cmath>
#include <numbers>

namespace Tamsel {

namespace {

    // A move of less than this from the press is no drag.
    constexpr double DeadZonePixels = 4;
    // A creation drag smaller than this either way is a click.
    constexpr double ClickSizeMM = 0.1;

    using Orvane::Editor::EditorGeometry;
    using Orvane::Editor::EditorRounding;

}

// Chooses the tool that the next press draws with; no kind returns to plain selection. The running
// gesture is cancelled first, because a creation drag reads creationKind_ again when it ends.
void PaperCanvas::ChooseCreation(const std::optional<std::string>& kind)
{
    Cancel();
    creationKind_ = kind;
    engine_.SetRotateTool(false);
    setCursor(cursors_.Standard(!kind ? Qt::ArrowCursor : *kind == "text" ? Qt::IBeamCursor : Qt::CrossCursor));
    update();
    engine_.Notify();
}

// Returns true only when an editor was asked for. The element must be editable and be text or a
// barcode, and no tool, panning or picker may be in use. The event comes last, when the element is
// already selected.
bool PaperCanvas::BeginValueEditAt(QPointF point)
{
    if (!interactionEnabled_ || creationKind_ || engine_.RotateTool() || panning_ || PickerActive()) {
        return false;
    }
    const ElementRef element = HitElementAt(point);
    if (!element || !Orvane::Core::AuthoringValues::Editable(*element)) {
        return false;
    }
    const std::string kind = CanvasElements::Kind(*element);
    if (kind != "text" && !Orvane::Core::DocumentValues::Barcode(kind)) {
        return false;
    }
    const std::string id = CanvasElements::Id(*element);
    Cancel();
    engine_.Select(id);
    if (kind == "text") {
        TextEditRequested.Raise(id);
    } else {
        BarcodeEditRequested.Raise(id);
    }
    return true;
}

// Offers the press to one taker after another: panning, rulers, guides, creation, handles,
// rotation corners, and last the element or empty canvas under the point. The order decides who
// wins where they overlap. True means that a drag has begun; false can still have changed the
// selection.
bool PaperCanvas::BeginAt(QPointF point, bool additive)
{
    if (!interactionEnabled_ || !engine_.Document() || !engine_.Document()->CurrentShared() || PickerActive()) {
        return false;
    }
    gesture_ = Gesture {};
    gesture_.Additive = additive;
    gesture_.ShiftNow = additive;
    gesture_.Press = point;
    gesture_.Last = point;
    gesture_.PressMM = ToMM(point);
    if (panning_) {
        gesture_.Active = true;
        return true;
    }
    // A press these take that starts nothing (the rulers' corner, a marker with nothing editable
    // selected) is swallowed without holding the pointer.
    if (BeginRulerResize(point)) {
        return gesture_.Active;
    }
    if (GuidePress(point)) {
        if (guideDrag_) {
            GuideMove(point, gesture_.ShiftNow);
        }
        return gesture_.Active;
    }
    if (BeginCreation(point)) {
        return true;
    }
    if (const auto hit = TryHitHandle(point)) {
        // A negative Handle means that no handle was hit. The handle is looked for first, so it
        // wins over a rotation corner or an element at the same point.
        gesture_.Handle = hit->Index;
    }
    const bool rotationZone = gesture_.Handle < 0 && RotationCornerAt(point);
    if (gesture_.Handle < 0 && !engine_.RotateTool() && !rotationZone) {
        const ElementRef hit = HitElementAt(point);
        selectedGuide_.reset();
        if (!hit) {
            gesture_.Active = true;
            gesture_.Marquee = true;
            if (additive) {
                // An additive marquee starts from the present selection, kept here by id; a plain
                // one clears the selection at once.
                for (const Json& element : engine_.Selection()) {
                    gesture_.MarqueeBase.push_back(CanvasElements::Id(element));
                }
            } else {
                engine_.SelectSet({});
            }
            update();
            return true;
        }
        engine_.Choose(CanvasElements::Id(*hit), additive, false);
        // An additive press on an element only changes the selection and never starts a move.
        if (additive) {
            return false;
        }
    }
    const auto eligible = engine_.Eligible();
    if (eligible.empty()) {
        return false;
    }
    const auto frames = engine_.Union(false);
    if (!frames) {
        return false;
    }
    gesture_.StartFrame = *frames;
    for (const Json& element : eligible) {
        // The frames as they were at the press, by id, so that each resize step is worked out from
        // the start and not from the previous preview.
        gesture_.StartFrames.emplace(CanvasElements::Id(element), EditorGeometry::Frame(element));
    }
    gesture_.Rotating = engine_.RotateTool() || rotationZone;
    // The pivot is fixed here for the whole gesture; recomputing it from turned elements could let
    // it wander during the drag.
    const MmRect pivotBox = engine_.Union(true).value_or(gesture_.StartFrame);
    gesture_.RotationCentre = pivotBox.Center();
    gesture_.StartAngle = std::atan2(
        gesture_.PressMM.y - gesture_.RotationCentre.y, gesture_.PressMM.x - gesture_.RotationCentre.x);
    CacheSnapTargets();
    // The token ties the later previews and the final commit to this gesture.
    gesture_.Token = engine_.BeginGesture();
    gesture_.Active = true;
    return true;
}

// Handles a pointer move according to what BeginAt started. Offsets for moves and resizes are
// measured from the press, not from the previous event, so rounding and snapping do not add up
// over the drag.
void PaperCanvas::MoveAt(QPointF point, bool shift)
{
    if (!gesture_.Active) {
        return;
    }
    gesture_.ShiftNow = shift;
    if (panning_) {
        // Panning alone works in increments, so the difference must be taken before Last is
        // overwritten.
        Pan.Raise(point - gesture_.Last);
        gesture_.Last = point;
        return;
    }
    gesture_.Last = point;
    if (gesture_.Marquee) {
        SelectMarquee();
        update();
        return;
    }
    if (guideDrag_) {
        GuideMove(point, shift);
        return;
    }
    if (gesture_.Creating) {
        gesture_.CreationCurrent = ToMM(point);
        update();
        return;
    }
    if (!gesture_.DragStarted) {
        // Only a plain move has a dead zone: 3 pixels along one axis are ignored, 4 start the
        // drag. Handles, rotation and ruler resizes respond at once. DragStarted then stays set,
        // so the pointer can return close to the press and still move the elements.
        if (gesture_.Handle < 0 && !gesture_.Rotating && !gesture_.RulerResize
            && Distance(point, gesture_.Press) < DeadZonePixels) {
            return;
        }
        gesture_.DragStarted = true;
    }
    const MmPoint m = ToMM(point);
    if (gesture_.Rotating) {
        const double angle = std::atan2(m.y - gesture_.RotationCentre.y, m.x - gesture_.RotationCentre.x);
        // The whole turn since the press, in degrees: a start angle of 0 and a present one of pi/2
        // give 90.
        engine_.PreviewRotation(gesture_.Token, (angle - gesture_.StartAngle) * 180 / std::numbers::pi, shift);
        return;
    }
    const double dx = m.x - gesture_.PressMM.x;
    const double dy = m.y - gesture_.PressMM.y;
    if (gesture_.Handle < 0) {
        const MmPoint snapped = SnapMove(dx, dy);
        engine_.PreviewMove(gesture_.Token, snapped.x, snapped.y);
    } else {
        ResizeAt(dx, dy, shift);
    }
}

// Ends the gesture on release. Guides and creation finish their own work and return early; a pan
// needs no commit, and a marquee only settles the selection. What remains is a move, resize or
// rotation, which the engine commits.
void PaperCanvas::EndAt()
{
    if (!gesture_.Active) {
        return;
    }
    if (GuideEnd() || FinishCreation()) {
        return;
    }
    smartX_.reset();
    smartY_.reset();
    gesture_.Active = false;
    if (panning_) {
        return;
    }
    if (gesture_.Marquee) {
        // A press without movement runs no marquee, so an additive click on empty canvas leaves
        // the selection as it was.
        if (gesture_.Last != gesture_.Press) {
            SelectMarquee();
        }
        update();
        return;
    }
    // The edit's scene shows what the last preview showed: the raster draws only the moved
    // elements again, as it did for each preview.
    const Scene* preview = engine_.GestureRunning() && !rowScene_ ? engine_.VisibleScene() : nullptr;
    std::vector<std::string> changing = preview ? GestureChanging() : std::vector<std::string>{};
    engine_.EndGesture(gesture_.Token);
    const Scene* edited = engine_.VisibleScene();
    if (preview && edited) {
        settled_ = {std::move(changing), preview->Generation(), edited->Generation()};
    }
}

// Drops whatever is in progress without committing it. It can be called with no gesture active,
// and then still clears the guides and creation state. The chosen tool stays, as creationKind_ is
// not touched.
void PaperCanvas::Cancel()
{
    gesture_.Creating = false;
    guideDrag_.reset();
    smartX_.reset();
    smartY_.reset();
    if (gesture_.Active) {
        gesture_.Active = false;
        // The flag is cleared even if another widget has since taken the pointer, but the capture
        // is released only while it is still this canvas's own.
        if (std::exchange(pointerHeld_, false) && PointerCapture::Captured() == this) {
            PointerCapture::Release();
        }
        engine_.CancelGesture(true);
        update();
    } else {
        engine_.CancelGesture(false);
    }
}

bool PaperCanvas::BeginCreation(QPointF point)
{
    if (!creationKind_) {
        return false;
    }
    gesture_.CreationStart = ToMM(point);
    gesture_.CreationCurrent = gesture_.CreationStart;
    gesture_.Creating = true;
    gesture_.Active = true;
    return true;
}

// Turns the drag into a rectangle and raises CreationCompleted. It returns false when no creation
// was running, so EndAt goes on to the other kinds of gesture.
bool PaperCanvas::FinishCreation()
{
    if (!gesture_.Creating || !creationKind_) {
        return false;
    }
    // The tool serves for one element: it is put away here, before the event is raised, so a
    // handler may choose a new one.
    const std::string kind = *std::exchange(creationKind_, std::nullopt);
    gesture_.Creating = false;
    gesture_.Active = false;
    setCursor(cursors_.Standard(Qt::ArrowCursor));
    const MmPoint start = gesture_.CreationStart;
    const MmPoint current = gesture_.CreationCurrent;
    const double dx = current.x - start.x;
    const double dy = current.y - start.y;
    double w = std::abs(dx);
    double h = std::abs(dy);
    // Only when both sides are below 0.1 mm is it a click, which gets a default size: 20 by 0 for
    // a line, 20 by 5 for text, 20 by 20 otherwise.
    if (w < ClickSizeMM && h < ClickSizeMM) {
        w = 20;
        h = kind == "line" ? 0 : kind == "text" ? 5 : 20;
    }
    const double x = EditorRounding::WholeMillimetres(std::min(start.x, current.x));
    const double y = EditorRounding::WholeMillimetres(std::min(start.y, current.y));
    // A side below 0.1 mm becomes exactly 0, so a drag of 30 by 0.05 gives a flat line; any longer
    // side is at least 1, even at 0.3.
    const double width = w < ClickSizeMM ? 0 : std::max(1.0, EditorRounding::WholeMillimetres(w));
    const double height = h < ClickSizeMM ? 0 : std::max(1.0, EditorRounding::WholeMillimetres(h));
    // The rectangle loses the drag's direction, so this keeps which diagonal a line follows. From
    // (10, 30) to (40, 10), dx is 30 and dy is -20; the negative product sets it. It must be set
    // before the event, for handlers to read.
    createdLineRises_ = kind == "line" && width > 0 && height > 0 && dx * dy < 0;
    update();
    CreationCompleted.Raise(kind, MmRect {x, y, width, height});
    return true;
}

bool PaperCanvas::ResizeAt(double dx, double dy, bool shift)
{
    const Orvane::Editor::ResizeGesture resize {gesture_.Token, gesture_.Handle, gesture_.StartFrame,
        gesture_.StartFrames, gesture_.RulerResize && gesture_.RulerGroup};
    const auto step = Orvane::Editor::SnappedResize::Apply(engine_, resize, dx, dy, shift, snapTargets_, zoom_);
    // Each step replaces the guides of the one before; EndAt and Cancel clear them when the drag
    // is over.
    smartX_ = step.VerticalGuide;
    smartY_ = step.HorizontalGuide;
    return step.Accepted;
}

// The first matching case wins, so panning and a disabled canvas or open picker hide the cursors
// of whatever lies under the pointer.
void PaperCanvas::UpdatePointerCursor(QPointF point)
{
    const double ratio = DeviceRatio();
    if (panning_) {
        setCursor(cursors_.Standard(gesture_.Active ? Qt::ClosedHandCursor : Qt::OpenHandCursor));
    } else if (!interactionEnabled_ || PickerActive()) {
        setCursor(cursors_.Standard(Qt::ArrowCursor));
    } else if ((gesture_.Active && gesture_.Rotating) || (engine_.RotateTool() && !engine_.Eligible().empty())) {
        // A running rotation keeps this cursor wherever the pointer goes, while the rotate tool
        // shows it only if something can be turned.
        setCursor(cursors_.Rotation(ratio));
    } else if (const auto hit = TryHitHandle(point)) {
        // The element's rotation is passed along so that the arrows can follow the turned edge or
        // corner.
        setCursor(cursors_.Resize(hit->Index, CanvasElements::Rotation(*hit->Element), ratio));
    } else if (RotationCornerAt(point)) {
        setCursor(cursors_.Rotation(ratio));
    } else if (creationKind_) {
        setCursor(cursors_.Standard(*creationKind_ == "text" ? Qt::IBeamCursor : Qt::CrossCursor));
    } else {
        setCursor(cursors_.Standard(Qt::ArrowCursor));
    }
}

}
