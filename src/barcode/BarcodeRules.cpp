// Encoding a barcode element and fitting its symbol and caption band into the element's frame.
#include "barcode/BarcodeRules.h"
#include "core/measures/Units.h"

#include "barcode/BarcodeDimensions.h"
#include "barcode/BarcodeLayoutReads.h"
#include "barcode/Zint.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvane::Barcode {
namespace {

using BarcodeLayoutReads::BottomOffset;
using BarcodeLayoutReads::NumberOr;
using BarcodeLayoutReads::SymbolModules;
using Core::AuthoringValues;
using Core::ValueRules;

// Millimetres per vector unit at 100 %: the encoder draws two units per module.
constexpr double RetailUnitMM = BarcodeDimensions::ReferenceModuleMM / 2;
// Encodes an element's value and works out where the symbol and its caption lie in the frame.
// Encode turns the element into a record; Metrics takes that record with a measured caption and
// chooses one of three fits: one magnification for symbol and caption together (retail kinds), one
// scale for the symbol alone (matrix kinds), or separate scales across and down (the rest). The
// caption functions supply the font size and the space that a custom-size frame reserves. The
// element is only read here.
constexpr double AutoCaptionPt = 7.8;
constexpr double DefaultCaptionPt = 12;
constexpr double CustomCaptionExtraPt = 3;
constexpr double SmallestCustomCaptionMM = 3.175;
// 2 pt.
constexpr double CustomCaptionGapMM = 0.7055555555555555;
using Core::PointsPerMM;

// The smaller of two numbers, NaN when either is NaN, so that a broken measurement fails the fit.
double Smaller(double a, double b)
{
    // std::min(1, NaN) returns 1, so without this test a NaN in second place would be lost.
    if (std::isnan(a) || std::isnan(b)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::min(a, b);
}

// Infinity is refused as well as NaN, zero and negative scales, because dividing by an engine size
// of zero gives infinity.
bool UsableScale(double scale) { return std::isfinite(scale) && scale > 0; }

bool ShowsCaption(const Core::Json& element) { return AuthoringValues::Flag(element, "showHumanReadable", false); }

}

Tamsel::BarcodeRecord BarcodeRules::Encode(const Core::Json& element)
{
    const std::string kind = ValueRules::S(element, "kind");
    const std::string value = ValueRules::S(element, "barcodeValue");
    // The key can be null, because SynchronizeCustom clears it when custom size is switched off;
    // the reference module is the fallback.
    const double module = NumberOr(element, "barcodeBarWidthMM", BarcodeDimensions::ReferenceModuleMM);
    const double widthLimit = ValueRules::N(element, "widthMM");
    const double heightLimit = ValueRules::N(element, "heightMM");
    return Zint::Encode(kind, value, module, widthLimit, heightLimit, false);
}

Tamsel::BarcodeMetrics BarcodeRules::Metrics(
    const Core::Json& element, const Tamsel::BarcodeRecord& record, const CaptionMetrics& caption)
{
    const std::string kind = ValueRules::S(element, "kind");
    const double width = ValueRules::N(element, "widthMM");
    const double height = ValueRules::N(element, "heightMM");
    const double offset = BottomOffset(element);
    const double engineWidth = record.EngineWidth();
    const double engineHeight = record.EngineHeight();
    const double captionHeight = caption.HeightMM();
    const double captionGap = caption.GapMM();
    const double retailHeight = BarcodeDimensions::RetailHeight(kind);

    // With a height of 20, an offset of 2, a caption of 3 and a gap of 1, available is 18 and
    // barsAvailable is 14. Either can turn negative in a small frame; the scale then does too and
    // the check below rejects it.
    const double available = height - offset;
    const double barsAvailable = available - captionHeight - captionGap;

    Tamsel::BarcodeMetrics::Fields fields;
    fields.Offset = offset;
    if (retailHeight > 0) {
        // The caption band measured at 100 % grows with the symbol.
        const double naturalWidth = static_cast<double>(SymbolModules(record)) * BarcodeDimensions::ReferenceModuleMM;
        const double naturalHeight
            = std::max(BarcodeDimensions::RetailCaptionBandMM, captionHeight + captionGap) + retailHeight;
        // The tighter direction decides. Ratios of 1.2 across and 0.9 down give 0.9, and the spare
        // width is split evenly on both sides.
        const double magnification = Smaller(width / naturalWidth, available / naturalHeight);
        fields.ScaleX = fields.ScaleY = RetailUnitMM * magnification;
        fields.OriginX = (width - naturalWidth * magnification) / 2;
        fields.OriginY = (available - naturalHeight * magnification) / 2;
        // The band is stored at its drawn size; CustomFrame divides by the magnification to get
        // back to 100 %.
        fields.CaptionHeight = captionHeight * magnification;
        fields.CaptionGap = captionGap * magnification;
    } else if (Core::DocumentValues::Matrix(kind)) {
        // Square modules, centred in the room that the offset and the caption leave.
        const double scale = Smaller(width / engineWidth, barsAvailable / engineHeight);
        fields.ScaleX = fields.ScaleY = scale;
        fields.OriginX = (width - engineWidth * scale) / 2;
        fields.OriginY = (barsAvailable - engineHeight * scale) / 2 + offset;
        fields.CaptionHeight = captionHeight;
        fields.CaptionGap = captionGap;
    } else {
        // Linear symbols are stretched to the frame's width and the height left for the bars.
        fields.ScaleX = width / engineWidth;
        fields.ScaleY = barsAvailable / engineHeight;
        fields.OriginY = offset;
        fields.CaptionHeight = captionHeight;
        fields.CaptionGap = captionGap;
    }

    // Written as !(x > 0) so that NaN counts as degenerate too. The retail branch never divides by
    // the engine size, so for those kinds the scale checks alone would not notice an empty symbol.
    const bool degenerateSymbol = !(engineWidth > 0) || !(engineHeight > 0);
    if (degenerateSymbol || !UsableScale(fields.ScaleX) || !UsableScale(fields.ScaleY)) {
        throw Tamsel::TamselError("BARCODE_NONFIT", kind);
    }

    // A module is two vector units wide: a ScaleX of 0.132 gives a module of 0.264 mm, and an
    // engine width of 190 gives a symbol 25.08 mm wide.
    fields.Module = 2 * fields.ScaleX;
    fields.Width = engineWidth * fields.ScaleX;
    // For retail kinds ScaleX * 2 / ReferenceModuleMM is the magnification again, so the bars get
    // retailHeight times that factor.
    fields.BarHeight = retailHeight > 0 ? retailHeight * fields.ScaleX * 2 / BarcodeDimensions::ReferenceModuleMM
                                        : engineHeight * fields.ScaleY;
    fields.Height = fields.BarHeight;
    return Tamsel::BarcodeMetrics(fields);
}

double BarcodeRules::CaptionSize(const Core::Json& element)
{
    // The automatic size wins over any fontSizePt the element still carries.
    if (AuthoringValues::Flag(element, "barcodeCaptionFontAuto", false)) {
        return AutoCaptionPt;
    }
    return NumberOr(element, "fontSizePt", DefaultCaptionPt);
}

double BarcodeRules::CustomCaptionHeight(const Core::Json& element)
{
    if (!ShowsCaption(element)) {
        return 0;
    }
    // The default 12 pt reserves 15 pt, about 5.29 mm. The lower limit equals 9 pt, so it takes
    // effect for font sizes under 6 pt.
    return std::max(SmallestCustomCaptionMM, (CaptionSize(element) + CustomCaptionExtraPt) / PointsPerMM);
}

double BarcodeRules::CustomCaptionGap(const Core::Json& element)
{
    return ShowsCaption(element) ? CustomCaptionGapMM : 0;
}

}
