// Checks of the encoded symbol as laid out: encoder warnings, retail magnification, the module
// against the kind and the printer's dots, and the height left for the bars.
#include "barcode/quality/BarcodeChecks.h"
#include "core/measures/Units.h"

#include "barcode/BarcodeDimensions.h"
#include "barcode/BarcodeLayoutReads.h"
#include "barcode/quality/QualityNumbers.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/ValueRules.h"
#include "core/text/CultureNumbers.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Barcode::Quality {
namespace {

using Tamsel::BarcodeRuleKind;

constexpr double MillimetresPerInch = Core::MMPerInch;
// The retail range: 80 % to 200 % of the reference module, with a hair of tolerance each way.
constexpr double SmallestMagnification = 0.799999;
constexpr double LargestMagnification = 2.000001;
// 80 % of the reference module.
constexpr double SmallestRetailModuleMM = 0.264;
// Room under the bars of a linear caption: at least 3.2 mm, else its font size plus 3 pt.
constexpr double SmallestCaptionReserveMM = 3.2;
constexpr double CaptionReserveExtraPt = 3;
using Orvane::Core::PointsPerMM;
// Bars lower than ten modules are hard to scan.
constexpr double SmallestBarsInModules = 10;

std::string Millimetres(double value, int decimals) { return QualityNumbers::Decimals(value, 0, decimals); }

}

void CheckEncoderStatus(const LaidOutBarcode& symbol, BarcodeFindings& findings)
{
    if (symbol.record.Status() > 0) {
        findings.Warning(BarcodeRuleKind::EncoderWarning, BarcodeRules::EncoderWarningText(symbol.record.Status()));
    }
}

void CheckRetailMagnification(const CheckedBarcode& barcode, const LaidOutBarcode& symbol, BarcodeFindings& findings)
{
    if (!(BarcodeDimensions::RetailHeight(barcode.kind) > 0)) {
        return;
    }
    const double module = symbol.layout.Module();
    const double magnification = module / BarcodeDimensions::ReferenceModuleMM;
    const bool tooSmall = magnification < SmallestMagnification
        && !BarcodeRules::FrameStepReaches(barcode.element, module, SmallestRetailModuleMM);
    const bool tooLarge = magnification > LargestMagnification;
    if (tooSmall || tooLarge) {
        findings.Warning(BarcodeRuleKind::RetailMagnification, "Масштаб EAN/UPC вне 80–200%", magnification);
    }
}

void CheckModule(
    const CheckedBarcode& barcode, const LaidOutBarcode& symbol, std::int32_t dpi, BarcodeFindings& findings)
{
    const double module = symbol.layout.Module();
    const double recommended = BarcodeRules::RecommendedModule(barcode.kind);
    const double dots = module / MillimetresPerInch * dpi;
    const double twoDots = 2 * MillimetresPerInch / dpi;
    // Written only for a finding: most barcodes pass, and the culture's number formatting is costly.
    const auto dpiText = [dpi] { return Core::CultureNumbers::Integer(dpi); };
    const auto moduleText = [module] { return "Модуль " + Millimetres(module, 4) + " мм"; };
    const auto dotsText = [dots, &dpiText] {
        return QualityNumbers::Decimals(dots, 1, 1) + " точки принтера при " + dpiText() + " dpi, надёжно от 2 точек";
    };
    const bool fewDots = BarcodeRules::Below(dots, 2, 0)
        && !BarcodeRules::FrameStepReaches(barcode.element, module, twoDots);
    const bool belowRecommended = BarcodeRules::Below(module, recommended, 0)
        && !BarcodeRules::FrameStepReaches(barcode.element, module, recommended);

    if (BarcodeRules::Below(dots, 1, 0)) {
        findings.Error(BarcodeRuleKind::ModuleTooSmall,
            moduleText() + " тоньше одной точки принтера при " + dpiText() + " dpi", module);
    } else if (BarcodeRules::Below(module, recommended / 2, 0)) {
        findings.Error(BarcodeRuleKind::ModuleTooSmall,
            moduleText() + " слишком мал: для этого вида минимум " + Millimetres(recommended / 2, 3) + " мм", module);
    } else if (fewDots && twoDots >= recommended) {
        // Two dots is then the real minimum, so name it, rounded up to what reaches it.
        const double twoDotsUp = std::ceil(twoDots * 1000) / 1000;
        findings.Warning(BarcodeRuleKind::ModuleSmall,
            moduleText() + " — " + dotsText() + " (" + Millimetres(twoDotsUp, 3) + " мм)", module);
    } else if (belowRecommended) {
        findings.Warning(BarcodeRuleKind::ModuleSmall,
            moduleText() + ": рекомендуется не менее " + Core::CultureNumbers::Shortest(recommended) + " мм", module);
    } else if (fewDots) {
        findings.Warning(BarcodeRuleKind::ModuleSmall, moduleText() + " — " + dotsText(), module);
    }
}

void CheckBarHeight(const CheckedBarcode& barcode, const LaidOutBarcode& symbol, BarcodeFindings& findings)
{
    if (BarcodeDimensions::RetailHeight(barcode.kind) > 0 || Core::DocumentValues::Matrix(barcode.kind)) {
        return;
    }
    const double reserve = Core::AuthoringValues::Flag(barcode.element, "showHumanReadable", true)
        ? std::max(SmallestCaptionReserveMM, (symbol.caption.FontSize() + CaptionReserveExtraPt) / PointsPerMM)
        : 0;
    const double offset = BarcodeLayoutReads::BottomOffset(barcode.element);
    const double bars = std::max(0.0, Core::ValueRules::N(barcode.element, "heightMM") - reserve - offset);
    if (SmallestBarsInModules * symbol.layout.Module() > bars) {
        findings.Warning(BarcodeRuleKind::BarsTooLow, "Недостаточная высота штрихов", bars);
    }
}

}

namespace Orvane::Barcode {

std::string BarcodeRules::EncoderWarningText(std::int32_t status)
{
    switch (status) {
    case 3:
        return "Некоторые сканеры могут неверно прочитать русские буквы в этой кодировке. Проверьте отпечаток "
               "сканером.";
    case 4:
        return "Код отступает от стандарта: проверьте сканером, читается ли он";
    default:
        return "Код построен с поправками: проверьте сканером, читается ли он";
    }
}

}
