// The printability findings of every visible barcode of a label document.
#include "barcode/BarcodeRules.h"

#include "barcode/quality/BarcodeChecks.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueReads.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <vector>

namespace Orvane::Barcode {
namespace Quality {
namespace {

using Tamsel::BarcodeRuleKind;

// Walks the elements of a label document and gathers the problems of each visible barcode into one
// list, in element order. Each barcode passes through stages: a refusal for OPC, the content
// check, then encoding, layout and the geometric checks. The first two stages end the element's
// turn when they report something, so the encoder is not given content already known to be bad. A
// coded failure in the last stage becomes a finding, and the loop goes on with the next element.
constexpr std::int32_t TooLongStatus = 5;
constexpr std::int32_t BadChecksumStatus = 7;

bool BarcodeKind(const std::string& kind)
{
    const auto& kinds = Core::DocumentValues::BarcodeKinds;
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Steps from encoding on; a coded failure in any of them ends the element's checks.
void CheckEncoded(const Core::Json& document, const Core::Json& elements,
    std::span<const CoveringCandidate> candidates, std::size_t index, std::int32_t dpi, const CheckedBarcode& barcode,
    const BarcodeRules::CaptionMeasureFunction& measureCaption, const VisibleContentProbe* probe,
    BarcodeFindings& findings)
{
    // Each step needs the one before: the caption is measured for the encoded record, and the
    // layout needs both.
    const Tamsel::BarcodeRecord record = BarcodeRules::Encode(barcode.element);
    const CaptionMetrics caption = measureCaption(barcode.element, record);
    const Tamsel::BarcodeMetrics layout = BarcodeRules::Metrics(barcode.element, record, caption);
    const LaidOutBarcode symbol{.record = record, .caption = caption, .layout = layout};

    CheckEncoderStatus(symbol, findings);
    CheckRetailMagnification(barcode, symbol, findings);
    CheckModule(barcode, symbol, dpi, findings);
    CheckBarHeight(barcode, symbol, findings);
    // Protected and Bars throw when the symbol has no finite extent. Findings of the checks above
    // are already in the list by then and stay there beside the failure's own.
    const BarcodeRules::Polygon protectedZone = BarcodeRules::Protected(barcode.element, record, layout);
    const BarcodeRules::Polygon bars = BarcodeRules::Bars(barcode.element, record, layout);
    CheckEdges(document, protectedZone, bars, findings);
    CheckGs1(barcode, findings);
    CheckLength(barcode, findings);
    CheckOverlaps(elements, candidates, index, barcode, protectedZone, bars, probe, findings);
}

}

void AddFailure(const Tamsel::TamselError& failure, const CheckedBarcode& barcode, BarcodeFindings& findings)
{
    // May be empty; an empty optional equals neither status below, so such a failure is judged by
    // its code or stays InvalidValue.
    const std::optional<std::int32_t> status = failure.EncoderStatus();
    BarcodeRuleKind rule = BarcodeRuleKind::InvalidValue;
    const char* fallback = "Недопустимое содержимое ";
    if (status == TooLongStatus) {
        rule = BarcodeRuleKind::TooLong;
        fallback = "Слишком длинное содержимое ";
    } else if (status == BadChecksumStatus) {
        rule = BarcodeRuleKind::BadChecksum;
        fallback = "Неверная контрольная цифра ";
    } else if (failure.Code() == "BARCODE_ALLOCATION") {
        findings.Error(BarcodeRuleKind::EncodingUnavailable, "Кодирование недоступно");
        return;
    }
    // The failure's own text wins. The fallbacks end in a space because the kind's title is
    // appended to them.
    findings.Error(rule, failure.Field().empty() ? fallback + barcode.title(barcode.kind) : failure.Field());
}

}

std::vector<Tamsel::BarcodeIssue> BarcodeRules::Issues(const Core::Json& document, std::int32_t dpi,
    const TitleFunction& title, const CaptionMeasureFunction& measureCaption, const VisibleContentProbe* probe)
{
    // Both functions are tested up front, so an empty one is refused even for a document without
    // barcodes, not just when a check first calls it.
    if (!title) {
        throw std::invalid_argument("title");
    }
    if (!measureCaption) {
        throw std::invalid_argument("measureCaption");
    }
    std::vector<Tamsel::BarcodeIssue> issues;
    const Core::Json* elements = Core::ValueReads::Member(document, "elements");
    if (elements == nullptr || !elements->is_array()) {
        return issues;
    }
    const std::vector<Quality::CoveringCandidate> candidates = Quality::CoveringCandidates(*elements, probe);
    for (std::size_t index = 0; index < elements->size(); ++index) {
        const Core::Json& element = (*elements)[index];
        const std::string kind = Core::ValueRules::S(element, "kind");
        const std::string id = Core::ValueRules::S(element, "id");
        if (!Quality::BarcodeKind(kind) || Core::AuthoringValues::Flag(element, "hidden", false)) {
            continue;
        }
        const std::string value = Core::ValueRules::S(element, "barcodeValue");
        // Holds references to the locals of this pass, so it must not be kept beyond the
        // iteration.
        const Quality::CheckedBarcode barcode{.element = element, .id = id, .kind = kind, .value = value, .title = title};
        Quality::BarcodeFindings findings(issues, id);
        if (kind == "opc") {
            findings.Error(Tamsel::BarcodeRuleKind::UnsupportedOPC, "OPC: кодирование не поддерживается");
            continue;
        }
        Quality::CheckContent(barcode, findings);
        // Counts this element's findings alone; problems of earlier barcodes do not stop this one
        // from being encoded.
        if (findings.Count() > 0) {
            continue;
        }
        try {
            // Only TamselError is caught here. Any other exception leaves Issues, and the findings
            // gathered so far are lost with it.
            Quality::CheckEncoded(document, *elements, candidates, index, dpi, barcode, measureCaption, probe, findings);
        } catch (const Tamsel::TamselError& failure) {
            Quality::AddFailure(failure, barcode, findings);
        }
    }
    return issues;
}

}
