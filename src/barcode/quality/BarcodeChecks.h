// The checks that BarcodeRules::Issues runs on one barcode element, in their order.
#pragma once

#include "barcode/BarcodeRules.h"
#include "barcode/quality/BarcodeFindings.h"
#include "barcode/quality/VisibleContentProbe.h"
#include "core/json/JsonFwd.h"
#include "core/services/TamselError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Barcode::Quality {

// One barcode element as the checks after encoding see it.
struct CheckedBarcode {
    const Core::Json& element;
    const std::string& id;
    const std::string& kind;
    const std::string& value;
    const BarcodeRules::TitleFunction& title;
};

// The element encoded and laid out in its frame.
struct LaidOutBarcode {
    const Tamsel::BarcodeRecord& record;
    const CaptionMetrics& caption;
    const Tamsel::BarcodeMetrics& layout;
};

// Characters the kind cannot take; these checks run before encoding.
void CheckContent(const CheckedBarcode& barcode, BarcodeFindings& findings);

void CheckEncoderStatus(const LaidOutBarcode& symbol, BarcodeFindings& findings);
// EAN/UPC outside 80-200 %.
void CheckRetailMagnification(const CheckedBarcode& barcode, const LaidOutBarcode& symbol, BarcodeFindings& findings);
// The module against the kind's recommendation and the printer's dots.
void CheckModule(const CheckedBarcode& barcode, const LaidOutBarcode& symbol, std::int32_t dpi,
    BarcodeFindings& findings);
void CheckBarHeight(const CheckedBarcode& barcode, const LaidOutBarcode& symbol, BarcodeFindings& findings);
// The symbol and its quiet zone against the label's edges and shape.
void CheckEdges(const Core::Json& document, const BarcodeRules::Polygon& protectedZone,
    const BarcodeRules::Polygon& bars, BarcodeFindings& findings);
// GS1 identifiers and separators.
void CheckGs1(const CheckedBarcode& barcode, BarcodeFindings& findings);
// Content lengths the kind's standard allows.
void CheckLength(const CheckedBarcode& barcode, BarcodeFindings& findings);
// An element that may leave ink over a barcode: its position in "elements", its id and where its ink may lie.
struct CoveringCandidate {
    std::size_t position;
    std::string id;
    InkReach reach;
};
// The elements that may cover any barcode, in list order: not hidden, not the label fill, not an
// empty text, not drawing nothing by the probe. Made once per document, as every barcode asks about
// the same elements.
std::vector<CoveringCandidate> CoveringCandidates(const Core::Json& elements, const VisibleContentProbe* probe);
// Other visible objects drawn into the bars or the quiet zone of elements[index].
void CheckOverlaps(const Core::Json& elements, std::span<const CoveringCandidate> candidates, std::size_t index,
    const CheckedBarcode& barcode, const BarcodeRules::Polygon& protectedZone, const BarcodeRules::Polygon& bars,
    const VisibleContentProbe* probe, BarcodeFindings& findings);

// The one finding that a coded failure of encoding, layout or a check leaves for the element.
void AddFailure(const Tamsel::TamselError& failure, const CheckedBarcode& barcode, BarcodeFindings& findings);

}
