// Keeping the custom module and bar height of a barcode element in step with its frame.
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
#include <optional>
#include <stdexcept>

namespace Orvane::Barcode {
namespace {

using BarcodeLayoutReads::BottomOffset;
using BarcodeLayoutReads::NumberOr;
using BarcodeLayoutReads::SymbolModules;
using Core::ValueRules;

// Converts between an element's frame and its custom module and bar height. SynchronizeCustom
// switches the mode, CustomFrame computes the frame from the custom keys, and MetricsToFrame
// computes the keys from the frame. All three write to the element in place and encode it before
// they write, and the caller's metrics function supplies the layout where one is needed. The two
// conversions must use the same reserves for caption, gap, offset and fit, or repeated calls would
// make the size drift.
constexpr double SmallestRetailModuleMM = 0.01;
// One dot at 480 dpi: 25.4 / 480.
constexpr double SmallestModuleMM = Core::DotsToMM(1, 480);
constexpr double SmallestWrittenModuleMM = 0.01;
constexpr double SmallestBarHeightMM = 0.1;

// Called first, so a missing function fails at once, even for elements that would return early
// without using it.
void RequireMetrics(const BarcodeRules::MetricsFunction& metrics)
{
    if (!metrics) {
        throw std::invalid_argument("metrics");
    }
}

bool CustomSize(const Core::Json& element)
{
    return Core::AuthoringValues::Flag(element, "barcodeUseCustomSize", false);
}

bool BarcodeKind(const Core::Json& element)
{
    const Core::Json* kind = Core::ValueReads::Member(element, "kind");
    // The type test has to precede get_ref, which requires a string; a missing or non-string kind
    // simply counts as no barcode.
    if (kind == nullptr || !kind->is_string()) {
        return false;
    }
    const auto& kinds = Core::DocumentValues::BarcodeKinds;
    return std::find(kinds.begin(), kinds.end(), kind->get_ref<const std::string&>()) != kinds.end();
}

}

void BarcodeRules::SynchronizeCustom(Core::Json& element, bool on, const MetricsFunction& metrics)
{
    RequireMetrics(metrics);
    // Both calls read the old custom keys, so they must run before the writes. They also run when
    // switching off, so a value that does not encode throws in that case too.
    const Tamsel::BarcodeRecord record = Encode(element);
    const Tamsel::BarcodeMetrics layout = metrics(element, record);

    element["barcodeUseCustomSize"] = on;
    if (on) {
        element["barcodeBarWidthMM"] = layout.Module();
        element["barcodeBarHeightMM"] = layout.BarHeight();
        return;
    }
    // The keys stay in the element as null, and later reads through NumberOr use their fallbacks.
    for (const char* key :
        {"barcodeBarWidthMM", "barcodeBarHeightMM", "barcodeFitMM", "barcodeSpacing", "barcodeBottomOffsetMM"}) {
        element[key] = nullptr;
    }
}

void BarcodeRules::CustomFrame(Core::Json& element, const MetricsFunction& metrics)
{
    RequireMetrics(metrics);
    if (!CustomSize(element)) {
        return;
    }
    const Tamsel::BarcodeRecord record = Encode(element);
    // The layout of the current frame supplies the caption band and the offset.
    const Tamsel::BarcodeMetrics layout = metrics(element, record);

    const std::string kind = ValueRules::S(element, "kind");
    const double retailHeight = BarcodeDimensions::RetailHeight(kind);
    const bool retail = retailHeight > 0;
    // The fit correction is added before the lower limit applies. A width of 0.05 with a fit of
    // -0.02 gives 0.03, which a retail kind keeps and other kinds raise to about 0.053.
    const double module = std::max(retail ? SmallestRetailModuleMM : SmallestModuleMM,
        NumberOr(element, "barcodeBarWidthMM", BarcodeDimensions::ReferenceModuleMM)
            + NumberOr(element, "barcodeFitMM", 0));
    const double modules = SymbolModules(record);

    double width = modules * module;
    double height = 0;
    if (retail) {
        constexpr double reference = BarcodeDimensions::ReferenceModuleMM;
        // A bar height under the smallest one would give an empty or negative frame.
        const double bar = std::max(SmallestBarHeightMM,
            NumberOr(element, "barcodeBarHeightMM", retailHeight * module / reference));
        // A module at 0.8 of the reference and bars at 0.7 of the retail height give 0.7, so the
        // width below shrinks to match.
        const double magnification = std::min(module / reference, bar / retailHeight);
        width = modules * reference * magnification;
        // Undoes the scaling done by Metrics: a band of 2.4 mm at magnification 0.8 is 3 mm at 100
        // %.
        const double captionAt100 = (layout.CaptionHeight() + layout.CaptionGap()) / (layout.ScaleX() * 2 / reference);
        // Mirrors the natural height in Metrics. The offset stays outside the magnification
        // because Metrics subtracts it before scaling.
        height = (retailHeight + std::max(BarcodeDimensions::RetailCaptionBandMM, captionAt100)) * magnification
            + layout.Offset();
    } else if (Core::DocumentValues::Matrix(kind)) {
        height = width;
    } else {
        const double bar = NumberOr(element, "barcodeBarHeightMM", layout.BarHeight());
        // With a 12 pt caption (about 5.29 mm plus a gap of 0.71), bars of 15 mm and no offset,
        // the frame becomes about 21 mm high.
        height = CustomCaptionHeight(element) + std::max(SmallestBarHeightMM, bar) + CustomCaptionGap(element)
            + layout.Offset();
    }
    element["widthMM"] = width;
    element["heightMM"] = height;

    // The two ratios rarely agree: the custom keys take the magnification actually reached.
    if (retail) {
        // Must follow the two writes above, because it lays out the new frame.
        MetricsToFrame(element, metrics);
    }
}

void BarcodeRules::MetricsToFrame(Core::Json& element, const MetricsFunction& metrics)
{
    RequireMetrics(metrics);
    if (!BarcodeKind(element) || !CustomSize(element)) {
        return;
    }
    std::optional<Tamsel::BarcodeRecord> record;
    try {
        // Only the encoding is guarded; an error from the metrics function below, such as
        // BARCODE_NONFIT, still reaches the caller.
        record.emplace(Encode(element));
    } catch (const Tamsel::TamselError&) {
        // A value that does not encode has no size to take over; the element stays as it is.
        return;
    }

    const std::string kind = ValueRules::S(element, "kind");
    double module = 0;
    double bar = 0;
    if (BarcodeDimensions::RetailHeight(kind) > 0) {
        const Tamsel::BarcodeMetrics layout = metrics(element, *record);
        module = layout.Module();
        bar = layout.BarHeight();
    } else {
        // The lower limit of one module prevents a division by zero. A frame 57 mm wide with 190
        // modules gives 0.3 mm.
        module = ValueRules::N(element, "widthMM") / std::max(1.0F, SymbolModules(*record));
        // When caption, gap and offset use up the frame, the bars keep the smallest height instead
        // of going negative.
        bar = std::max(SmallestBarHeightMM,
            ValueRules::N(element, "heightMM") - CustomCaptionHeight(element) - CustomCaptionGap(element)
                - BottomOffset(element));
    }
    // Takes off the fit that CustomFrame adds: a module of 0.35 with a fit of 0.05 is stored as
    // 0.30.
    element["barcodeBarWidthMM"] = std::max(SmallestWrittenModuleMM, module - NumberOr(element, "barcodeFitMM", 0));
    element["barcodeBarHeightMM"] = bar;
}

}
