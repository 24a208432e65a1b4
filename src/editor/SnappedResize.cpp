/*
 * Works out one resize preview on private copies of the elements and hands the engine only the
 * final result. SnappedResize::Apply rounds the drag, lets Resizing::FromStart build the copies
 * from the press frames, measures their ink through Drawn and picks at most one target per axis.
 * Correct then shifts the copies by the distance still left and Drawn measures again, until the
 * edge lies on its target, a step fails or the passes run out. FromStart has to run before the
 * other methods, since it fills the copies and the group rectangle they read.
 */
#include "editor/SnappedResize.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/EditorEngine.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorResizeGeometry.h"
#include "editor/ResizeRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvane::Editor {

using Core::Json;
using Core::MmRect;

namespace {

    // Nearer than this the drawn edge lies on its target.
    constexpr double OnTarget = 1e-5;
    // A group's moved edge keeps this far from the opposite one.
    constexpr double GroupMinimum = 0.5;
    // What the engine's group scale refuses to go below (it keeps the last preview then).
    constexpr double SmallestGroupSide = 0.5;

    // Moves the one edge that an edge handle drags and holds the opposite one; a handle outside 4
    // to 7 gives the start rectangle back. With x 10, width 20 and handle 5, a dx of -25 would put
    // the right edge at 5, so the minimum holds it at 10.5.
    MmRect GroupRect(const MmRect& start, int handle, double dx, double dy)
    {
        const double right = start.x + start.width;
        const double bottom = start.y + start.height;
        double left = start.x;
        double top = start.y;
        double r = right;
        double b = bottom;
        switch (handle) {
        case 4: top = std::min(bottom - GroupMinimum, start.y + dy); break;
        case 5: r = std::max(right + dx, start.x + GroupMinimum); break;
        case 6: b = std::max(bottom + dy, start.y + GroupMinimum); break;
        case 7: left = std::min(start.x + dx, right - GroupMinimum); break;
        default: break;
        }
        return {left, top, r - left, b - top};
    }

    // The group rectangle's moving edge shifted by (t, u), without a minimum.
    MmRect Shifted(MmRect rect, int handle, double t, double u)
    {
        switch (handle) {
        case 4: rect.y += u; rect.height -= u; break;
        case 5: rect.width += t; break;
        case 6: rect.height += u; break;
        case 7: rect.x += t; rect.width -= t; break;
        default: break;
        }
        return rect;
    }

    // A side is tested only if it had a size at the start, so a selection of zero height can still
    // be scaled in width.
    bool LargeEnough(const MmRect& origin, const MmRect& rect)
    {
        return !((rect.width < SmallestGroupSide && origin.width > 0)
            || (rect.height < SmallestGroupSide && origin.height > 0));
    }

    // Keeps references to the engine and the gesture, so both must outlive it. The elements in
    // `start_` are not changed after construction, while `copies_` is what gets resized, measured
    // and previewed.
    class Resizing {
    public:
        Resizing(EditorEngine& engine, const ResizeGesture& gesture, bool shift)
            : engine_(engine),
              gesture_(gesture),
              shift_(shift)
        {
            for (const Json& element : engine.Elements()) {
                // Only elements with a start frame are taken, which is why the at() lookup in
                // FromStart finds each id.
                if (gesture.StartFrames.contains(Core::ValueRules::S(element, "id"))) {
                    start_.push_back(element);
                }
            }
        }

        // The copies resized by the (whole-millimetre) drag from their start frames.
        void FromStart(double dx, double dy)
        {
            copies_ = start_;
            if (gesture_.GroupMode) {
                group_ = GroupRect(gesture_.StartFrame, gesture_.Handle, dx, dy);
                ScaleGroup();
                return;
            }
            for (Json& copy : copies_) {
                const MmRect& start = gesture_.StartFrames.at(Core::ValueRules::S(copy, "id"));
                EditorResizeGeometry::Apply(copy, start, gesture_.Handle, dx, dy,
                    ResizeRules::KeepsProportions(copy, shift_), engine_.MetricsToFrame(), false);
                // Runs after Apply because it compares the width just written with the one at the
                // press.
                ResizeRules::ScaleTextWithFrame(copy, start.width);
            }
        }

        // The moving edges shifted by (t, u) from where they are now; false when the group would
        // become too small, which keeps the copies as they were.
        bool Correct(double t, double u)
        {
            // A group is scaled again from `start_` to the whole corrected rectangle, so passes do
            // not pile scale upon scale. Single elements are instead resized further from their
            // current frames.
            if (gesture_.GroupMode) {
                const MmRect next = Shifted(group_, gesture_.Handle, t, u);
                if (!LargeEnough(gesture_.StartFrame, next)) {
                    return false;
                }
                group_ = next;
                copies_ = start_;
                ScaleGroup();
                return true;
            }
            for (Json& copy : copies_) {
                // Taken before Apply changes the copy, since the text scaling below needs the
                // width from before this correction.
                const MmRect frame = EditorGeometry::Frame(copy);
                EditorResizeGeometry::Apply(copy, frame, gesture_.Handle, t, u,
                    ResizeRules::KeepsProportions(copy, shift_), engine_.MetricsToFrame(), true);
                ResizeRules::ScaleTextWithFrame(copy, frame.width);
            }
            return true;
        }

        bool Scalable() const { return !gesture_.GroupMode || LargeEnough(gesture_.StartFrame, group_); }
        std::optional<MmRect> Drawn() const { return engine_.InkUnion(copies_); }

        bool Preview() const
        {
            // Holds pointers into `copies_`, which must not change while the engine runs the
            // callbacks. If two copies share an id, the first one is used.
            std::map<std::string, const Json*, std::less<>> byId;
            for (const Json& copy : copies_) {
                byId.emplace(Core::ValueRules::S(copy, "id"), &copy);
            }
            // The second callback looks its id up without a check, so it relies on being run only
            // for elements the first one accepted. It replaces the whole element, not just the
            // frame.
            return engine_.PreviewElements(
                gesture_.Token,
                [&](const Json& element) { return byId.contains(Core::ValueRules::S(element, "id")); },
                [&](Json& element) { element = *byId.find(Core::ValueRules::S(element, "id"))->second; });
        }

    private:
        void ScaleGroup()
        {
            const MmRect& origin = gesture_.StartFrame;
            // Factors are always taken against the press frame: 20 mm grown to 30 gives 1.5. A
            // side that started at zero keeps factor 1, which avoids dividing by zero.
            const double sx = origin.width > 0 ? group_.width / origin.width : 1.0;
            const double sy = origin.height > 0 ? group_.height / origin.height : 1.0;
            for (Json& copy : copies_) {
                // Elements that are not editable keep their start state but still count in the
                // measured ink.
                if (Core::AuthoringValues::Editable(copy)) {
                    engine_.Scale(copy, origin, sx, sy, group_.x, group_.y, false);
                }
            }
        }

        EditorEngine& engine_;
        const ResizeGesture& gesture_;
        bool shift_;
        std::vector<Json> start_;
        std::vector<Json> copies_;
        MmRect group_;
    };

    std::optional<double> SnapEdge(std::optional<double> edge, const std::vector<SnapTarget>& targets, double zoom)
    {
        // No edge on this axis means nothing to snap, so no guide either.
        if (!edge) {
            return std::nullopt;
        }
        const double candidate[] = {*edge};
        const SnapMatch match = Snapping::Snap(candidate, targets, zoom);
        return match.Found ? std::optional(match.Position) : std::nullopt;
    }

}

ResizeStep SnappedResize::Apply(EditorEngine& engine, const ResizeGesture& gesture, double dx, double dy, bool shift,
    const SnapTargets& targets, double zoom)
{
    const int handle = gesture.Handle;
    const Core::MmPoint whole = ResizeRules::WholeMillimetreEdges(gesture.StartFrame, handle, dx, dy);
    Resizing resizing(engine, gesture, shift);
    resizing.FromStart(whole.x, whole.y);
    // Returns before Preview, so the engine is not called with a scale it would refuse; the step
    // still counts as accepted, without guides.
    if (!resizing.Scalable()) {
        // The engine keeps the last preview on screen for a group this small.
        return {true, std::nullopt, std::nullopt};
    }
    ResizeStep step;
    std::optional<MmRect> drawn;
    try {
        drawn = resizing.Drawn();
    } catch (...) {
        // The preview below fails the same way and reports it.
        step.Accepted = resizing.Preview();
        return step;
    }
    if (drawn) {
        // Targets are chosen once, from the first measurement. The corrections below keep to them,
        // so an edge that shifts between passes cannot jump to a neighbouring target.
        step.VerticalGuide = SnapEdge(EditorResizeGeometry::EdgeX(*drawn, handle), targets.X, zoom);
        step.HorizontalGuide = SnapEdge(EditorResizeGeometry::EdgeY(*drawn, handle), targets.Y, zoom);
    }
    // One shift may not be enough, because proportions and text size can change the ink by another
    // amount than the frame. With a target at 50 and the edge at 49.6 the first pass asks for 0.4;
    // if the edge then lies at 50.1, the next asks for -0.1.
    for (int pass = 0; drawn && pass < Corrections; ++pass) {
        const auto edgeX = EditorResizeGeometry::EdgeX(*drawn, handle);
        const auto edgeY = EditorResizeGeometry::EdgeY(*drawn, handle);
        // An axis without a guide asks for no shift, so its edge stays where the whole-millimetre
        // drag put it unless kept proportions move it.
        const double t = step.VerticalGuide && edgeX ? *step.VerticalGuide - *edgeX : 0;
        const double u = step.HorizontalGuide && edgeY ? *step.HorizontalGuide - *edgeY : 0;
        if (std::abs(t) < OnTarget && std::abs(u) < OnTarget) {
            break;
        }
        // A refused correction leaves the copies of the pass before, and those are previewed.
        if (!resizing.Correct(t, u)) {
            break;
        }
        try {
            // If measuring fails here, the corrected copies are kept and the preview below decides
            // whether they are accepted.
            drawn = resizing.Drawn();
        } catch (...) {
            break;
        }
    }
    step.Accepted = resizing.Preview();
    return step;
}

}
