// Which caption a barcode gets, and the size and band of a plain caption text.
#include "rendering/captions/CaptionEngine.h"

#include "barcode/BarcodeDimensions.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/ValueRules.h"
#include "rendering/captions/CaptionUnits.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Rendering {
namespace {

using Barcode::BarcodeDimensions;
using CaptionUnits::PointsPerMM;
using Core::AuthoringValues;
using Core::ValueRules;

// Decides how large a barcode's caption is and how much height it takes from the frame. Measure
// first rules out hidden captions and matrix kinds, then hands retail kinds to Retail, and sizes a
// plain text band for the rest. Sizes are worked out in points, and band and gap become
// millimetres only in the result. Nothing is kept between calls.
constexpr double Tolerance = 0.01;
constexpr double LargestAutoSize = 12;
constexpr double LargestAutoBand = 15;
// Share of the frame height a caption band may take, and its gap.
constexpr double BandShare = 0.45;
constexpr double GapShare = 0.05;
constexpr double SmallestBand = 9;
constexpr double BandExtra = 3;
constexpr double LargestGap = 2;
constexpr int BisectionRounds = 18;

double ConfiguredSize(const Core::Json& element) { return std::max(1.0, ValueRules::N(element, "fontSizePt")); }

// The largest size, in hundredths of a point, at which the text fits the frame width and the band.
double AutomaticSize(
    const Core::Json& element, const std::string& text, TextEngine& engine, double width, double band)
{
    const auto fits = [&](float size) {
        const TextEngine::TextSize measured = engine.Measure(text, size, &element);
        return measured.width <= width + Tolerance && measured.height <= band + Tolerance;
    };
    // Size 1 is the floor even when the text does not fit, so such a caption may overrun its
    // frame.
    if (!fits(1)) {
        return 1;
    }
    double lo = 1;
    double hi = std::max(1.0, std::min(LargestAutoSize, band - BandExtra));
    // The range is at most 11 points wide, so 18 halvings leave under 0.0001 point; lo has passed
    // the fit test throughout.
    for (int round = 0; round < BisectionRounds; ++round) {
        const double mid = (lo + hi) / 2;
        (fits(static_cast<float>(mid)) ? lo : hi) = mid;
    }
    // Rounding down keeps the size from growing past a fitting one: if everything up to 12 fits,
    // lo ends near 11.99996 and gives 11.99.
    return std::max(1.0, std::floor(100 * lo) / 100);
}

}

Tamsel::CaptionGeometry CaptionEngine::Measure(const Core::Json& element, const Tamsel::BarcodeRecord& record,
                                               TextEngine& engine, const BudgetFactory& budgetFactory)
{
    const std::string kind = ValueRules::S(element, "kind");
    if (!AuthoringValues::Flag(element, "showHumanReadable", true) || Core::DocumentValues::Matrix(kind)) {
        return Tamsel::CaptionGeometry::Make(ConfiguredSize(element), 0, 0);
    }
    if (BarcodeDimensions::RetailHeight(kind) > 0) {
        return Retail(element, record, engine, budgetFactory);
    }
    double size = ConfiguredSize(element);
    const double height = ValueRules::N(element, "heightMM") * PointsPerMM;
    const double width = ValueRules::N(element, "widthMM") * PointsPerMM;
    const std::string text
        = BarcodeDimensions::CaptionFromSymbol(kind) ? record.Caption() : ValueRules::S(element, "barcodeValue");
    if (AuthoringValues::Flag(element, "barcodeCaptionFontAuto", false)) {
        size = AutomaticSize(element, text, engine, width, std::min(LargestAutoBand, BandShare * height));
    }
    // The frame share wins over the smallest band: size 8 in a 40 point frame gives 11, but a 10
    // point frame gives 4.5.
    const double band = std::min(std::max(SmallestBand, size + BandExtra), BandShare * height);
    const double gap = std::min(LargestGap, GapShare * height);
    return Tamsel::CaptionGeometry::Make(size, band / PointsPerMM, gap / PointsPerMM);
}

}
