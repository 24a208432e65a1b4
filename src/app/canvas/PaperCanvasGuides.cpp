// Guides on the canvas, dragged out of the rulers, moved, held to whole millimetres with Shift and
// dropped back on their ruler to remove them; and the snap targets of a gesture.
#include "canvas/PaperCanvas.h"

#include "canvas/CanvasElements.h"
#include "core/text/GuidText.h"
#include "editor/DocumentGuides.h"
#include "editor/StageEditor.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <set>

namespace Tamsel {

namespace {

    using Orvane::Editor::DocumentGuides;

    // How near a guide the pointer takes it.
    constexpr double GuideReachPixels = 5;

    // Halves away from zero.
    double WholeMillimetre(double value) { return std::round(value); }

}

// Sets up what SnapMove measures against, so it has to run when a gesture starts, while the
// elements still stand at their starting places. The start bounds are taken and the old smart
// guides cleared before the document check, so without a document the targets are simply left
// empty.
void PaperCanvas::CacheSnapTargets()
{
    snapTargets_ = {};
    drawnStart_ = engine_.Union(true);
    frameStart_ = engine_.Union(false);
    smartX_.reset();
    smartY_.reset();
    const auto document = engine_.Document() ? engine_.Document()->CurrentShared() : nullptr;
    if (!document) {
        return;
    }
    // The selected ids go to Collect beside the full element list, which by itself doesn't tell
    // which elements are being moved.
    std::set<std::string> selected;
    for (const Json& element : engine_.Selection()) {
        selected.insert(CanvasElements::Id(element));
    }
    snapTargets_ = Orvane::Editor::Snapping::Collect(
        *document, smartSnapping_, engine_.Elements(), selected, engine_.VisibleScene());
}

// Works from the bounds and targets cached by CacheSnapTargets, not from where the last call
// ended. Both smart guides are overwritten on each call, so one that no longer applies doesn't
// linger.
PaperCanvas::MmPoint PaperCanvas::SnapMove(double dx, double dy)
{
    const auto move = Orvane::Editor::Snapping::Move(dx, dy, drawnStart_, frameStart_, snapTargets_, zoom_);
    smartX_ = move.VerticalGuide;
    smartY_ = move.HorizontalGuide;
    return {move.Dx, move.Dy};
}

// A vertical guide is placed by its x and a horizontal one by its y, both in millimetres on the
// paper.
double PaperCanvas::GuideAxisMM(QPointF point, bool vertical) const
{
    const MmPoint at = ToMM(point);
    return vertical ? at.x : at.y;
}

// The bands have no outer limit: a point dragged past the viewport's top or left edge still counts
// as inside. Whether the rulers are shown is not tested here, so callers check rulers_ themselves.
bool PaperCanvas::InTopBand(QPointF point) const { return point.y() < viewportOrigin_.y() + RulerBand; }
bool PaperCanvas::InLeftBand(QPointF point) const { return point.x() < viewportOrigin_.x() + RulerBand; }

// Distances are compared in screen pixels, so the reach is the same at every zoom. With a scale of
// 4 and a paper offset of 30, a vertical guide at 10 mm stands at x 70 and is taken from 65 to 75.
// Locked guides are found too.
std::optional<std::string> PaperCanvas::GuideAt(QPointF point) const
{
    const auto document = engine_.Document() ? engine_.Document()->CurrentShared() : nullptr;
    if (!document || !DocumentGuides::Visible(*document)) {
        return std::nullopt;
    }
    const double s = Scale();
    std::optional<std::string> found;
    for (const auto& guide : DocumentGuides::Of(*document)) {
        const double distance = guide.Vertical ? point.x() - paperOffset_.x() - guide.PositionMM * s
                                               : point.y() - paperOffset_.y() - guide.PositionMM * s;
        // The last one in document order is the one drawn on top.
        if (std::abs(distance) <= GuideReachPixels) {
            found = guide.Id;
        }
    }
    return found;
}

bool PaperCanvas::SelectGuideAt(QPointF point)
{
    const auto id = GuideAt(point);
    if (!id) {
        return false;
    }
    engine_.SelectSet({});
    SelectGuide(*id);
    return true;
}

void PaperCanvas::SelectGuide(const std::string& id)
{
    selectedGuide_ = id;
    update();
}

// Returns true when the press is used up, which includes the corner square. Locked guides refuse
// everything here, pulling a new one out of a ruler as well as moving an old one.
bool PaperCanvas::GuidePress(QPointF point)
{
    const auto document = engine_.Document() ? engine_.Document()->CurrentShared() : nullptr;
    if (!document || DocumentGuides::Locked(*document)) {
        return false;
    }
    GuideDrag drag;
    const bool top = InTopBand(point);
    const bool left = InLeftBand(point);
    if (rulers_ && (top || left)) {
        if (top && left) {
            // The corner square swallows the press.
            return true;
        }
        // A new guide has its id from the start, so it can be selected while it is dragged, but
        // the document gets it only in GuideEnd.
        drag.Id = Orvane::Core::GuidText::New();
        drag.Vertical = left;
        drag.New = true;
        drag.Position = GuideAxisMM(point, drag.Vertical);
    } else {
        const auto id = GuideAt(point);
        if (!id) {
            return false;
        }
        for (const auto& guide : DocumentGuides::Of(*document)) {
            if (guide.Id == *id) {
                drag.Id = guide.Id;
                drag.Vertical = guide.Vertical;
                drag.Position = guide.PositionMM;
            }
        }
    }
    selectedGuide_ = drag.Id;
    // Keeps the guide from jumping to the pointer: a guide at 50 mm grabbed at 50.4 gets an offset
    // of -0.4, so a pointer at 60.4 puts it at 60. For a new guide the offset is 0.
    drag.GrabOffset = drag.Position - GuideAxisMM(point, drag.Vertical);
    drag.Pointer = point;
    drag.Pending = true;
    guideDrag_ = std::move(drag);
    engine_.SelectSet({});
    gesture_.Active = true;
    update();
    return true;
}

// Changes only the drag state; the document stays as it was until GuideEnd writes the final
// position.
void PaperCanvas::GuideMove(QPointF point, bool shift)
{
    if (!guideDrag_) {
        return;
    }
    GuideDrag& drag = *guideDrag_;
    const double along = GuideAxisMM(point, drag.Vertical);
    if (drag.ShiftBefore && !shift) {
        // Letting go of Shift leaves the guide where it was instead of jumping back.
        drag.GrabOffset = drag.Position - GuideAxisMM(drag.Pointer, drag.Vertical);
    }
    double position = along + drag.GrabOffset;
    if (shift) {
        // The guide's position is rounded, not the pointer's, so the grab offset cannot leave it
        // between millimetres.
        position = WholeMillimetre(position);
    }
    drag.Position = position;
    drag.ShiftBefore = shift;
    drag.Pointer = point;
    update();
}

void PaperCanvas::ShiftChanged(bool down)
{
    if (!guideDrag_ || !gesture_.Active) {
        return;
    }
    // Replays the last pointer position, so the guide reacts to the key without a mouse move. The
    // live keyboard state is asked as well, because one Shift key may come up while the other is
    // still held.
    GuideMove(guideDrag_->Pointer, down || (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier));
}

bool PaperCanvas::GuideEnd()
{
    if (!guideDrag_) {
        return false;
    }
    // The drag is taken out before the edit runs, so GuideDragPosition reports nothing from here
    // on.
    const GuideDrag drag = *std::exchange(guideDrag_, std::nullopt);
    gesture_.Active = false;
    if (!drag.Pending) {
        return true;
    }
    // Only the guide's own ruler removes it: a vertical guide dropped on the top ruler stays. With
    // the rulers hidden no drop removes a guide.
    const bool remove = rulers_ && (drag.Vertical ? InLeftBand(drag.Pointer) : InTopBand(drag.Pointer));
    if (remove) {
        selectedGuide_.reset();
    }
    update();
    engine_.Edit([&](Json& document) {
        DocumentGuides::Place(document, {drag.Id, drag.Vertical, drag.Position}, remove);
    });
    return true;
}

std::optional<double> PaperCanvas::GuideDragPosition() const
{
    return guideDrag_ ? std::optional(guideDrag_->Position) : std::nullopt;
}

void PaperCanvas::DeleteGuide()
{
    const auto document = engine_.Document() ? engine_.Document()->CurrentShared() : nullptr;
    if (!document || !selectedGuide_ || DocumentGuides::Locked(*document)) {
        return;
    }
    const std::string id = *std::exchange(selectedGuide_, std::nullopt);
    update();
    const auto guides = DocumentGuides::Of(*document);
    // The selected id may no longer be in the document; then the selection is still cleared, but
    // no edit is made.
    if (std::any_of(guides.begin(), guides.end(), [&](const auto& guide) { return guide.Id == id; })) {
        engine_.Edit([&](Json& next) { DocumentGuides::Remove(next, id); });
    }
}

void PaperCanvas::DeselectGuide()
{
    if (std::exchange(selectedGuide_, std::nullopt)) {
        update();
    }
}

}
