// The data hints over the label: badges and variable marks beside bound elements, the tag of the
// single selected one, the tip under the pointer and the red marks on texts that would print cut.
#include "canvas/PaperCanvas.h"

#include "canvas/CanvasElements.h"
#include "editor/EditorGeometry.h"
#include "editor/StageEditor.h"
#include "rendering/ink/SceneGeometry.h"

#include <QPainter>

namespace Tamsel {

void PaperCanvas::ShowVariableTip(QPointF point)
{
    if (hints_.ShowVariableTip(point)) {
        update();
    }
}

// Hiding also drops the tip, so an old one doesn't reappear when the hints are shown again.
void PaperCanvas::SetHintsShown(bool shown)
{
    ShowHints = shown;
    if (!shown) {
        hints_.ClearTip();
    }
    update();
}

// BeginFrame comes before the rest and runs even with the hints off, as do the two drawing calls;
// the candidate list is then just empty.
void PaperCanvas::DrawHintBadges(QPainter& painter)
{
    hints_.BeginFrame();
    std::vector<CanvasHints::BadgeCandidate> candidates;
    const auto visible = engine_.VisibleElements();
    if (Badges && ShowHints) {
        for (const Json& element : visible) {
            const std::string id = CanvasElements::Id(element);
            if (!CanvasElements::Hidden(element) && Badges->contains(id)) {
                candidates.push_back({id, SelectionFrame(element)});
            }
        }
    }
    const auto selection = engine_.Selection();
    CanvasHints::BadgeFrame frame;
    frame.Candidates = candidates;
    frame.Badges = Badges ? &*Badges : nullptr;
    if (selection.size() == 1) {
        // Left empty for none or several selected elements, since the tag belongs to a single one.
        frame.SingleSelected = CanvasElements::Id(selection[0]);
    }
    frame.Dark = DarkBadges;
    frame.HintsShown = ShowHints;
    // True only once a drag has really started, and not for a marquee or a pan, which move no
    // elements.
    frame.ElementsDragged = gesture_.Active && gesture_.DragStarted && !gesture_.Marquee && !panning_;
    // The lower edge of the top ruler, or the viewport's own top edge when the rulers are off.
    frame.TagTopLimit = viewportOrigin_.y() + (rulers_ ? RulerBand : 0);
    hints_.RenderDataBadges(painter, frame);
    hints_.DrawVariableTip(painter, DarkBadges);
}

// A problem from CanvasTextProblem wins; the comparison of frame and ink is only the fallback, and
// only for texts whose mode is Text and not Auto. Without FrameAuto nothing is marked at all.
void PaperCanvas::DrawTextOverflow(QPainter& painter)
{
    if (!FrameAuto) {
        return;
    }
    const Scene* scene = engine_.VisibleScene();
    std::vector<CanvasHints::OverflowMark> marks;
    for (const Json& element : engine_.VisibleElements()) {
        if (CanvasElements::Kind(element) != "text" || CanvasElements::Hidden(element)) {
            continue;
        }
        const std::string id = CanvasElements::Id(element);
        // Turned texts are never marked.
        if (InlineEditId == id || CanvasElements::Rotation(element) != 0) {
            continue;
        }
        const MmRect frame = Orvane::Editor::EditorGeometry::Frame(element);
        std::optional<std::string> problem = CanvasTextProblem ? CanvasTextProblem(id) : std::nullopt;
        if (!problem) {
            const FrameMode mode = FrameAuto(id);
            if (mode.Text && !mode.Auto) {
                problem = CanvasHints::OwnOverflowProblem(frame, Orvane::Rendering::SceneGeometry::VisibleBounds(scene, id));
            }
        }
        if (problem) {
            marks.push_back({ScreenFrame(frame), std::move(*problem)});
        }
    }
    hints_.DrawTextOverflow(painter, marks, DarkBadges);
}

}
