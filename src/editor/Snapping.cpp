/*
 * Gathers the lines that a drag can stick to and picks the nearest one on each axis. Collect
 * builds the target lists from the document and the scene, and numbers the targets as it goes.
 * Snap compares candidate positions with one list and uses those numbers to settle ties, so the
 * order of collection affects the result. Move feeds the dragged box's edges and centre to Snap,
 * then rounds the axes that found nothing.
 */
#include "editor/Snapping.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "editor/EditorRounding.h"
#include "rendering/ink/SceneGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Orvane::Editor {

using Core::Json;
using Core::MmRect;

namespace {

    // A missing key or a value of another type reads as empty text, as NumberOf reads it as 0, so
    // odd documents do not throw here.
    std::string TextOf(const Json& node, const char* key)
    {
        const auto found = node.find(key);
        return found != node.end() && found->is_string() ? found->get<std::string>() : std::string();
    }

    double NumberOf(const Json& node, const char* key)
    {
        const auto found = node.find(key);
        return found != node.end() && found->is_number() ? found->get<double>() : 0;
    }

    // One counter serves both axes, so `Index` follows the order of the calls. Box turns x 10 and
    // width 40 into targets at 10, 30 and 50.
    struct TargetAdder {
        SnapTargets& targets;
        std::size_t next = 0;

        void X(double position, SnapKind kind) { targets.X.push_back({position, kind, next++}); }
        void Y(double position, SnapKind kind) { targets.Y.push_back({position, kind, next++}); }
        void Box(const MmRect& box, SnapKind kind)
        {
            X(box.x, kind);
            X(box.x + box.width / 2, kind);
            X(box.x + box.width, kind);
            Y(box.y, kind);
            Y(box.y + box.height / 2, kind);
            Y(box.y + box.height, kind);
        }
    };

    // The prefixes keep an ungrouped element apart from a group whose id happens to be the same
    // text.
    std::string GroupKey(const Json& element)
    {
        const std::string group = TextOf(element, "groupID");
        return group.empty() ? "e:" + TextOf(element, "id") : "g:" + group;
    }

}

SnapTargets Snapping::Collect(const Json& document, bool smart, const ElementList& elements,
    const std::set<std::string>& selected, const Tamsel::Scene* scene)
{
    SnapTargets targets;
    TargetAdder add {targets};
    if (Core::AuthoringValues::Flag(document, "guidesVisible", true)) {
        if (const auto guides = document.find("guides"); guides != document.end() && guides->is_array()) {
            for (const Json& guide : *guides) {
                if (!guide.is_object()) {
                    continue;
                }
                const double position = NumberOf(guide, "positionMM");
                // Any orientation other than "vertical", a missing one included, counts as
                // horizontal.
                if (TextOf(guide, "orientation") == "vertical") {
                    add.X(position, SnapKind::Guide);
                } else {
                    add.Y(position, SnapKind::Guide);
                }
            }
        }
    }
    if (!smart) {
        return targets;
    }
    if (const auto ziver = document.find("ziver"); ziver != document.end() && ziver->is_object()) {
        add.Box({0, 0, NumberOf(*ziver, "widthMM"), NumberOf(*ziver, "heightMM")}, SnapKind::Label);
    }
    // Groups in the order of their first member.
    std::vector<std::optional<MmRect>> boxes;
    std::map<std::string, std::size_t, std::less<>> groupOf;
    for (const Json& element : elements) {
        const std::string id = TextOf(element, "id");
        // Skipped before the group is looked up, so a group's box covers only those members that
        // are neither selected nor hidden.
        if (selected.contains(id) || Core::AuthoringValues::Flag(element, "hidden", false)
            || TextOf(element, "kind") == "ziverFill") {
            continue;
        }
        // The current size of `boxes` is the index a new key will get. It holds only because a box
        // is appended at once whenever a key was added.
        const auto [entry, added] = groupOf.try_emplace(GroupKey(element), boxes.size());
        if (added) {
            boxes.emplace_back();
        }
        if (const auto bounds = Rendering::SceneGeometry::VisibleBounds(scene, id)) {
            std::optional<MmRect>& box = boxes[entry->second];
            box = box ? box->Union(*bounds) : *bounds;
        }
    }
    for (const auto& box : boxes) {
        // A group in which no member has ink still has its slot, but it is empty and gives no
        // targets.
        if (box) {
            add.Box(*box, SnapKind::Element);
        }
    }
    return targets;
}

SnapMatch Snapping::Snap(std::span<const double> candidates, std::span<const SnapTarget> targets, double zoom)
{
    // The reach in millimetres shrinks as the zoom grows: about 1.59 mm at zoom 1 and 0.79 mm at
    // zoom 2. The zoom is a divisor and must be above zero.
    const double reach = ReachPixels / (PixelsPerMM * zoom);
    SnapMatch best;
    const SnapTarget* bestTarget = nullptr;
    std::size_t bestCandidate = 0;
    for (const SnapTarget& target : targets) {
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const double offset = target.Position - candidates[c];
            // A distance equal to the reach still counts, and the negated test also drops NaN.
            if (!(std::abs(offset) <= reach)) {
                continue;
            }
            // For a candidate at 10, a guide at 10.5 and a label edge at 9.5 are equally near, so
            // the guide wins by its lower kind whichever came first.
            const auto better = [&] {
                if (!bestTarget) {
                    return true;
                }
                const double a = std::abs(offset);
                const double b = std::abs(best.Offset);
                if (a != b) {
                    return a < b;
                }
                if (target.Kind != bestTarget->Kind) {
                    return target.Kind < bestTarget->Kind;
                }
                if (target.Index != bestTarget->Index) {
                    return target.Index < bestTarget->Index;
                }
                return c < bestCandidate;
            };
            if (better()) {
                best = {offset, true, target.Position};
                bestTarget = &target;
                bestCandidate = c;
            }
        }
    }
    return best;
}

SnappedMove Snapping::Move(double dx, double dy, const std::optional<MmRect>& drawnStart,
    const std::optional<MmRect>& frameStart, const SnapTargets& targets, double zoom)
{
    SnappedMove move {dx, dy, std::nullopt, std::nullopt};
    if (!drawnStart) {
        return move;
    }
    const MmRect& d = *drawnStart;
    // The candidates come from the box at the press plus the whole drag, not from the last snapped
    // place, so an earlier snap does not carry over.
    const double xs[] = {d.x + dx, d.x + d.width / 2 + dx, d.x + d.width + dx};
    const double ys[] = {d.y + dy, d.y + d.height / 2 + dy, d.y + d.height + dy};
    const SnapMatch x = Snap(xs, targets.X, zoom);
    const SnapMatch y = Snap(ys, targets.Y, zoom);
    if (x.Found) {
        move.VerticalGuide = x.Position;
    }
    if (y.Found) {
        move.HorizontalGuide = y.Position;
    }
    // Added without a test because a match that was not found has offset 0.
    move.Dx += x.Offset;
    move.Dy += y.Offset;
    // Only an axis without a match is rounded, as rounding a snapped one would pull it off its
    // target. A frame at 4.25 moved by 1.5 reaches 5.75, goes to 6, and the move becomes 1.75.
    if (frameStart) {
        if (!x.Found) {
            move.Dx = EditorRounding::WholeMillimetres(frameStart->x + move.Dx) - frameStart->x;
        }
        if (!y.Found) {
            move.Dy = EditorRounding::WholeMillimetres(frameStart->y + move.Dy) - frameStart->y;
        }
    }
    return move;
}

}
