// Measuring the selection and arranging it: bounds, alignment units, aligning and distributing.
#include "editor/EditorEngine.h"

#include "core/json/ValueRules.h"
#include "editor/EditorGeometry.h"
#include "rendering/ink/SceneGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Orvane::Editor {

using Core::Json;
using Core::MmPoint;
using Core::MmRect;

namespace {

// Offsets this small are rounding noise, not a move.
constexpr double NoMove = 1e-6;

// Turns noise into an exact zero, because ApplyOffsets compares with 0 and would otherwise rewrite
// a coordinate for nothing: 0.0000004 becomes 0, while 0.01 stays.
double Significant(double offset)
{
    return std::fabs(offset) <= NoMove ? 0.0 : offset;
}

// An empty sum means nothing has been joined yet, so the first rectangle is taken as it is.
// Starting from a zero rectangle would pull the corner 0,0 into the result.
MmRect Joined(const std::optional<MmRect>& sum, const MmRect& next)
{
    return sum ? sum->Union(next) : next;
}

}

// Joins either the visible bounds taken from the scene or the stored frames of the eligible
// elements. The result is empty when nothing is eligible or no element has bounds.
std::optional<MmRect> EditorEngine::Union(bool useVisibleBounds) const
{
    // The scene is fetched only for visible bounds; the frame branch below reads the element
    // alone.
    const Tamsel::Scene* scene = useVisibleBounds ? VisibleScene() : nullptr;
    std::optional<MmRect> united;
    for (const Json& element : Eligible()) {
        const std::optional<MmRect> bounds = useVisibleBounds
            ? Rendering::SceneGeometry::VisibleBounds(scene, Core::ValueRules::S(element, "id"))
            : std::optional(EditorGeometry::Frame(element));
        if (bounds) {
            united = Joined(united, *bounds);
        }
    }
    return united;
}

std::optional<MmRect> EditorEngine::InkUnion(std::span<const Json> elements) const
{
    // An element's ink depends on itself and the label alone, so a scene of just these answers
    // for a fraction of the whole label's.
    const Json& current = RequireCurrentDocument();
    auto alone = std::make_shared<Json>(Json::object());
    for (auto entry = current.begin(); entry != current.end(); ++entry) {
        if (entry.key() != "elements") {
            (*alone)[entry.key()] = entry.value();
        }
    }
    // The reference points into the new document, so the list has to be filled before that
    // document is moved into the scene build.
    Json& list = (*alone)["elements"] = Json::array();
    for (const Json& element : elements) {
        list.push_back(element);
    }
    // The scene stays in a local because the bounds of each element are looked up in it by ID
    // below.
    const std::unique_ptr<Tamsel::Scene> scene = document_->BuildLabelScene(std::move(alone));
    std::optional<MmRect> united;
    for (const Json& element : elements) {
        if (const auto bounds = Rendering::SceneGeometry::VisibleBounds(scene.get(), Core::ValueRules::S(element, "id"))) {
            united = Joined(united, *bounds);
        }
    }
    return united;
}

// Gathers the eligible elements into units that move as one: a group forms one unit with joined
// bounds, an ungrouped element a unit of its own. Units come in the order in which their first
// element appears.
std::vector<AlignmentParticipant> EditorEngine::AlignmentParticipants() const
{
    const Tamsel::Scene* scene = VisibleScene();
    std::vector<AlignmentParticipant> units;
    std::map<std::string, std::size_t> byKey;
    for (const Json& element : Eligible()) {
        const std::string id = Core::ValueRules::S(element, "id");
        const std::optional<MmRect> bounds = Rendering::SceneGeometry::VisibleBounds(scene, id);
        // An element without visible bounds joins no unit, so ApplyOffsets finds no offset for it
        // and it stays where it is.
        if (!bounds) {
            continue;
        }
        const auto group = element.find("groupID");
        const bool grouped = group != element.end() && group->is_string() && !group->get_ref<const std::string&>().empty();
        // The prefixes keep the two kinds of key apart, so a group ID that equals some element's
        // ID cannot merge the two.
        const std::string key = grouped ? "g:" + group->get<std::string>() : "e:" + id;
        // The size before the append is the index the new unit will get. For a known key
        // try_emplace keeps the old index, which leads to the unit to extend.
        const auto [entry, added] = byKey.try_emplace(key, units.size());
        if (added) {
            units.push_back({{id}, *bounds});
        } else {
            AlignmentParticipant& unit = units[entry->second];
            unit.Ids.push_back(id);
            unit.Bounds = unit.Bounds.Union(*bounds);
        }
    }
    return units;
}

// Offsets belong to units by index, so both vectors need the same length and order. Each member
// gets its unit's whole offset, which keeps the distances inside a group.
void EditorEngine::ApplyOffsets(const std::vector<AlignmentParticipant>& units, const std::vector<MmPoint>& offsets)
{
    std::map<std::string, MmPoint, std::less<>> byId;
    for (std::size_t i = 0; i < units.size(); ++i) {
        for (const std::string& id : units[i].Ids) {
            byId[id] = offsets[i];
        }
    }
    EditSelected([&](Json& element) {
        const auto found = byId.find(Core::ValueRules::S(element, "id"));
        if (found == byId.end()) {
            return;
        }
        // An axis without a move is not written, so its stored value stays exactly as it was.
        if (found->second.x != 0) {
            element["xMM"] = Core::ValueRules::N(element, "xMM") + found->second.x;
        }
        if (found->second.y != 0) {
            element["yMM"] = Core::ValueRules::N(element, "yMM") + found->second.y;
        }
    });
}

// Computes one offset for each unit and applies them in a single edit. With units at 10 to 30 and
// 50 to 70, Right gives the first 70 - 30 = 40 and the second 0.
void EditorEngine::Align(AlignMode mode)
{
    const std::vector<AlignmentParticipant> units = AlignmentParticipants();
    if (units.empty()) {
        return;
    }
    const Json& ziver = Ziver();
    const MmRect label{0, 0, Core::ValueRules::N(ziver, "widthMM"), Core::ValueRules::N(ziver, "heightMM")};
    MmRect united = units.front().Bounds;
    for (const AlignmentParticipant& unit : units) {
        united = united.Union(unit.Bounds);
    }
    // A single unit would already match its own bounds and never move, so it is aligned to the
    // label instead.
    const MmRect target = units.size() == 1 ? label : united;
    std::vector<MmPoint> offsets;
    for (const AlignmentParticipant& unit : units) {
        const MmRect& b = unit.Bounds;
        MmPoint offset;
        switch (mode) {
        case AlignMode::Left: offset.x = target.x - b.x; break;
        case AlignMode::CentreX: offset.x = target.Center().x - b.Center().x; break;
        case AlignMode::Right: offset.x = (target.x + target.width) - (b.x + b.width); break;
        case AlignMode::Bottom: offset.y = (target.y + target.height) - (b.y + b.height); break;
        case AlignMode::CentreY: offset.y = target.Center().y - b.Center().y; break;
        case AlignMode::Top: offset.y = target.y - b.y; break;
        // The label modes give each unit the same offset, so the selection moves as a block. On a
        // label 100 wide, a union from 10 to 70 has its centre at 40 and everything moves by 10.
        case AlignMode::LabelCentreY: offset.y = label.Center().y - united.Center().y; break;
        case AlignMode::LabelCentreX: offset.x = label.Center().x - united.Center().x; break;
        }
        offsets.push_back({Significant(offset.x), Significant(offset.y)});
    }
    ApplyOffsets(units, offsets);
}

// Makes the gaps between neighbours equal while the first and last unit stay in place. Fewer than
// three units leave nothing in between to move.
void EditorEngine::Distribute(bool horizontal)
{
    std::vector<AlignmentParticipant> units = AlignmentParticipants();
    if (units.size() < 3) {
        return;
    }
    const auto start = [horizontal](const AlignmentParticipant& unit) {
        return horizontal ? unit.Bounds.x : unit.Bounds.y;
    };
    const auto extent = [horizontal](const AlignmentParticipant& unit) {
        return horizontal ? unit.Bounds.width : unit.Bounds.height;
    };
    // Units must be walked in order of position for the gaps to make sense; the stable sort keeps
    // units with equal starts in their earlier order.
    std::stable_sort(units.begin(), units.end(),
        [&](const AlignmentParticipant& a, const AlignmentParticipant& b) { return start(a) < start(b); });
    const double first = start(units.front());
    const double last = start(units.back()) + extent(units.back());
    double total = 0;
    for (const AlignmentParticipant& unit : units) {
        total += extent(unit);
    }
    // Starts 0, 10, 50 with extents 10, 20, 10 span 60 and fill 40, so each of the two gaps is 10
    // and the middle unit moves to 20. When the extents exceed the span, the gap is negative and
    // the units overlap evenly.
    const double gap = (last - first - total) / static_cast<double>(units.size() - 1);
    std::vector<MmPoint> offsets;
    double cursor = first;
    for (const AlignmentParticipant& unit : units) {
        // For the last unit the cursor arrives at its own start apart from rounding, which
        // Significant removes.
        const double offset = Significant(cursor - start(unit));
        offsets.push_back(horizontal ? MmPoint{offset, 0} : MmPoint{0, offset});
        cursor += extent(unit) + gap;
    }
    ApplyOffsets(units, offsets);
}

}
