// Checks for other visible objects drawn into a barcode's bars or its quiet zone.
#include "barcode/quality/BarcodeChecks.h"

#include "barcode/quality/VisibleContentProbe.h"
#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueReads.h"
#include "core/json/ValueRules.h"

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

}

std::vector<CoveringCandidate> CoveringCandidates(const Core::Json& elements)
{
    std::vector<CoveringCandidate> candidates;
    for (std::size_t position = 0; position < elements.size(); ++position) {
        const Core::Json& other = elements[position];
        if (MayCover(other)) {
            candidates.push_back({position, Core::ValueRules::S(other, "id")});
        }
    }
    return candidates;
}

void CheckOverlaps(const Core::Json& elements, std::span<const CoveringCandidate> candidates, std::size_t index,
    const CheckedBarcode& barcode, const BarcodeRules::Polygon& protectedZone, const BarcodeRules::Polygon& bars,
    const VisibleContentProbe* probe, BarcodeFindings& findings)
{
    const std::string& barcodeId = barcode.id;
    for (const CoveringCandidate& candidate : candidates) {
        if (candidate.id == barcodeId) {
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
