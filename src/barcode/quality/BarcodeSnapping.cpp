// Snapping barcode modules to whole printer dots before printing, keeping each symbol on the label.
#include "barcode/BarcodeRules.h"

#include "barcode/BarcodeDimensions.h"
#include "barcode/BarcodeLayoutReads.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueReads.h"
#include "core/json/ValueRules.h"
#include "core/measures/Units.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Orvane::Barcode {
namespace {

using BarcodeLayoutReads::NumberOr;

constexpr double MillimetresPerInch = Core::MMPerInch;
// A module a little under a whole number of dots still takes that number: 0.971 dots keep one.
constexpr double DotAllowance = 1.03;
// Keeps the layout's height from landing a rounding step under the snapped bar block.
constexpr double HeightMargin = 1e-6;

bool Qualifies(const Core::Json& element)
{
    const Core::Json* kind = Core::ValueReads::Member(element, "kind");
    if (kind == nullptr || !kind->is_string()) {
        return false;
    }
    const std::string& name = kind->get_ref<const std::string&>();
    const auto& kinds = Core::DocumentValues::BarcodeKinds;
    if (name == "opc" || std::find(kinds.begin(), kinds.end(), name) == kinds.end()
        || Core::AuthoringValues::Flag(element, "hidden", false)) {
        return false;
    }
    // Only right angles keep the module's dots on the printer's grid.
    return std::fmod(NumberOr(element, "rotation", 0), 90) == 0;
}

struct Candidate {
    double width;
    double height;
    // The box on the label, swapped from (width, height) when the element stands sideways.
    double boxWidth;
    double boxHeight;
    double left;
    double top;
};

}

std::int32_t BarcodeRules::DotsFor(double dotsPerModule)
{
    const double whole = std::floor(DotAllowance * dotsPerModule);
    std::int32_t dots = 0;
    if (whole >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        dots = std::numeric_limits<std::int32_t>::max();
    } else if (whole <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        dots = std::numeric_limits<std::int32_t>::min();
    } else if (!std::isnan(whole)) {
        dots = static_cast<std::int32_t>(whole);
    }
    // From 1.5 dots on, two dots print more faithfully than one.
    return dots < 2 && dotsPerModule >= 1.5 ? 2 : dots;
}

void BarcodeRules::SnapElement(
    Core::Json& element, std::int32_t dpi, double labelWidth, double labelHeight, const MetricsFunction& metrics)
{
    if (!metrics) {
        throw std::invalid_argument("metrics");
    }
    std::optional<Tamsel::BarcodeRecord> record;
    std::optional<Tamsel::BarcodeMetrics> layout;
    try {
        record = Encode(element);
        layout = metrics(element, *record);
    } catch (const Tamsel::TamselError&) {
        // A barcode that does not encode is reported by the checks; printing leaves it as drawn.
        return;
    }

    const std::string kind = Core::ValueRules::S(element, "kind");
    const double dot = MillimetresPerInch / dpi;
    const double width = Core::ValueRules::N(element, "widthMM");
    const double height = Core::ValueRules::N(element, "heightMM");
    const double offset = BarcodeLayoutReads::BottomOffset(element);
    const double centreX = Core::ValueRules::N(element, "xMM") + width / 2;
    const double centreY = Core::ValueRules::N(element, "yMM") + height / 2;
    const bool sideways = std::abs(std::fmod(NumberOr(element, "rotation", 0), 180)) == 90;
    const bool retail = BarcodeDimensions::RetailHeight(kind) > 0;
    const bool matrix = Core::DocumentValues::Matrix(kind);

    const auto candidate = [&](std::int32_t dots) {
        const double module = dots * dot;
        Candidate result{};
        result.width = BarcodeLayoutReads::SymbolModules(*record) * module;
        if (matrix) {
            result.height = (record->EngineHeight() * 0.5) * module + offset + HeightMargin;
        } else if (retail) {
            result.height = (height - offset) * module / layout->Module() + offset + HeightMargin;
        } else {
            result.height = height;
        }
        result.boxWidth = sideways ? result.height : result.width;
        result.boxHeight = sideways ? result.width : result.height;
        // Whole dots from the label's corner, halves to even as the printer raster does.
        result.left = std::nearbyint((centreX - result.boxWidth / 2) / dot) * dot;
        result.top = std::nearbyint((centreY - result.boxHeight / 2) / dot) * dot;
        return result;
    };
    const auto fits = [&](const Candidate& box) {
        return box.left >= -dot && box.top >= -dot && box.boxWidth + box.left <= labelWidth + dot
            && box.boxHeight + box.top <= labelHeight + dot;
    };

    std::int32_t dots = DotsFor(layout->Module() / dot);
    if (dots < 1) {
        return;
    }
    Candidate box = candidate(dots);
    while (!fits(box) && dots > 1) {
        box = candidate(--dots);
    }
    element["widthMM"] = box.width;
    element["heightMM"] = box.height;
    element["xMM"] = box.left + box.boxWidth / 2 - box.width / 2;
    element["yMM"] = box.top + box.boxHeight / 2 - box.height / 2;
}

BarcodeRules::DocumentPtr BarcodeRules::SnapToPrinterDots(
    const DocumentPtr& document, std::int32_t dpi, const MetricsFunction& metrics)
{
    if (!document) {
        throw std::invalid_argument("doc");
    }
    if (!metrics) {
        throw std::invalid_argument("metrics");
    }
    const Core::Json* elements = Core::ValueReads::Member(*document, "elements");
    if (elements == nullptr || !elements->is_array() || std::none_of(elements->begin(), elements->end(), Qualifies)) {
        return document;
    }
    Core::Json copy = *document;
    // A missing label reads as a missing width: INVALID_NUMBER.
    static const Core::Json noLabel;
    const Core::Json* ziver = Core::ValueReads::Member(copy, "ziver");
    const Core::Json& paper = ziver != nullptr ? *ziver : noLabel;
    const double labelWidth = Core::ValueRules::N(paper, "widthMM");
    const double labelHeight = Core::ValueRules::N(paper, "heightMM");
    for (Core::Json& element : copy["elements"]) {
        if (Qualifies(element)) {
            SnapElement(element, dpi, labelWidth, labelHeight, metrics);
        }
    }
    return std::make_shared<const Core::Json>(std::move(copy));
}

}
