// Checks for other visible objects drawn into a barcode's bars or its quiet zone.
#include "barcode/quality/BarcodeChecks.h"

#include "barcode/quality/VisibleContentProbe.h"
#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueReads.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace Orvane::Barcode::Quality {
namespace {

using Tamsel::BarcodeRuleKind;

// Hidden objects, the label fill and empty texts leave no ink that could cover a barcode.
bool MayCover(const Core::Json& other)
{
    if (!other.is_object()) {
        return false;
    }
    const std::string kind = Core::ValueRules::S(other, "kind");
    if (kind == "ziverFill" || Core::AuthoringValues::Flag(other, "hidden", false)) {
        return false;
    }
    if (kind == "text") {
        const Core::Json* text = Core::ValueReads::Member(other, "text");
        return text != nullptr && text->is_string() && !text->get_ref<const std::string&>().empty();
    }
    return true;
}

// The bars lie inside the quiet zone, so an element that misses the zone's box misses both.
struct ZoneBounds {
    double MinX = std::numeric_limits<double>::infinity();
    double MinY = std::numeric_limits<double>::infinity();
    double MaxX = -std::numeric_limits<double>::infinity();
    double MaxY = -std::numeric_limits<double>::infinity();
};

ZoneBounds BoundsOf(const BarcodeRules::Polygon& polygon)
{
    ZoneBounds bounds;
    for (const Tamsel::BarcodePoint& point : polygon) {
        bounds.MinX = std::min(bounds.MinX, point.X());
        bounds.MinY = std::min(bounds.MinY, point.Y());
        bounds.MaxX = std::max(bounds.MaxX, point.X());
        bounds.MaxY = std::max(bounds.MaxY, point.Y());
    }
    return bounds;
}

// A NaN anywhere, or a reach the probe cannot tell, leaves the question to the probe itself.
bool Meets(const InkReach& reach, const ZoneBounds& zone)
{
    if (reach.Where != InkReach::Area::Within) {
        return true;
    }
    const bool apart = zone.MaxX <= reach.MinX || zone.MaxY <= reach.MinY || reach.MaxX <= zone.MinX
        || reach.MaxY <= zone.MinY;
    return !apart;
}

}

std::vector<CoveringCandidate> CoveringCandidates(const Core::Json& elements, const VisibleContentProbe* probe)
{
    std::vector<CoveringCandidate> candidates;
    for (std::size_t position = 0; position < elements.size(); ++position) {
        const Core::Json& other = elements[position];
        if (!MayCover(other)) {
            continue;
        }
        const InkReach reach = probe != nullptr ? probe->Reach(other) : InkReach{};
        if (reach.Where != InkReach::Area::Nowhere) {
            candidates.push_back({position, Core::ValueRules::S(other, "id"), reach});
        }
    }
    return candidates;
}

void CheckOverlaps(const Core::Json& elements, std::span<const CoveringCandidate> candidates, std::size_t index,
    const CheckedBarcode& barcode, const BarcodeRules::Polygon& protectedZone, const BarcodeRules::Polygon& bars,
    const VisibleContentProbe* probe, BarcodeFindings& findings)
{
    const std::string& barcodeId = barcode.id;
    const ZoneBounds zone = BoundsOf(protectedZone);
    for (const CoveringCandidate& candidate : candidates) {
        if (candidate.id == barcodeId || !Meets(candidate.reach, zone)) {
            continue;
        }
        if (probe == nullptr) {
            findings.Error(BarcodeRuleKind::GeometryUnavailable,
                "Не удалось проверить, перекрывают ли другие объекты штрихкод или его свободную зону. Проверьте их "
                "расположение на этикетке.");
            return;
        }
        const Core::Json& other = elements[candidate.position];
        // An object earlier in the list is drawn under the barcode, whose bars hide part of its ink.
        const std::optional<std::string> covering
            = candidate.position < index ? std::optional(barcodeId) : std::nullopt;
        if (!probe->HasVisibleContent(other, protectedZone, covering)) {
            continue;
        }
        const std::string name = Core::ValueRules::S(other, "name");
        if (probe->HasVisibleContent(other, bars, covering)) {
            findings.Error(BarcodeRuleKind::Overlap,
                "Штрихкод пересекается с объектом «" + name + "». Передвиньте один из них.");
        } else {
            findings.Warning(
                BarcodeRuleKind::Overlap, "«" + name + "» заходит в свободную зону штрихкода. Отодвиньте объект");
        }
    }
}

}
