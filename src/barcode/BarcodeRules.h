// Layout of barcode elements: encoding an element, fitting its symbol into the frame, and keeping
// the custom module and bar height in step with the frame.
#pragma once

#include "barcode/BarcodeIssue.h"
#include "barcode/BarcodeMetrics.h"
#include "barcode/BarcodePoint.h"
#include "barcode/BarcodeRecord.h"
#include "barcode/CaptionMetrics.h"
#include "barcode/quality/VisibleContentProbe.h"
#include "core/json/JsonFwd.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Barcode {

// Stateless. The frame operations change the element in place and must run on the thread that owns
// the document.
class BarcodeRules {
public:
    // Lays out an element for its encoded record. The application's function measures the caption
    // with its text engine and then calls Metrics.
    using MetricsFunction
        = std::function<Tamsel::BarcodeMetrics(const Core::Json& element, const Tamsel::BarcodeRecord& record)>;

    // A content that encodes under the kind; new elements start with it.
    static std::string Sample(std::string_view kind);

    // The module width in millimetres that a new element of the kind starts with.
    static double RecommendedModule(std::string_view kind);

    // Encodes the element's value at its module width without a fit check; the encoder's errors
    // pass unchanged.
    static Tamsel::BarcodeRecord Encode(const Core::Json& element);

    // Where the symbol and its caption band lie in the element's frame. BARCODE_NONFIT (field: the
    // kind) when the frame leaves no room for the symbol.
    static Tamsel::BarcodeMetrics Metrics(
        const Core::Json& element, const Tamsel::BarcodeRecord& record, const CaptionMetrics& caption);

    // Caption font size in points.
    static double CaptionSize(const Core::Json& element);

    // The caption band and gap, in millimetres, that a custom frame reserves; 0 without caption.
    static double CustomCaptionHeight(const Core::Json& element);
    static double CustomCaptionGap(const Core::Json& element);

    // Switches custom size on (the custom keys take what the frame shows now) or off (they are
    // cleared to null). Encoding and layout happen before anything is written.
    static void SynchronizeCustom(Core::Json& element, bool on, const MetricsFunction& metrics);

    // Sets the frame that makes the custom module and bar height come true; only in custom mode.
    static void CustomFrame(Core::Json& element, const MetricsFunction& metrics);

    // Sets the custom module and bar height that the current frame implies; only in custom mode and
    // for barcode kinds. A value that does not encode leaves the element unchanged.
    static void MetricsToFrame(Core::Json& element, const MetricsFunction& metrics);

    // Quality checks, and the geometry they share with the export of single barcodes
    // (src/barcode/quality).

    // The display title of a barcode kind.
    using TitleFunction = std::function<std::string(std::string_view kind)>;
    // Measures an element's caption with the application's text engine.
    using CaptionMeasureFunction
        = std::function<CaptionMetrics(const Core::Json& element, const Tamsel::BarcodeRecord& record)>;
    // Label millimetres: top-left, top-right, bottom-right, bottom-left of the unrotated rectangle.
    using Polygon = std::array<Tamsel::BarcodePoint, 4>;
    // Shared and never changed, so that "nothing to snap" hands back the very same document.
    using DocumentPtr = std::shared_ptr<const Core::Json>;

    // The printability findings of every visible barcode, in document order. Without a probe,
    // overlaps give GeometryUnavailable. The document is not changed.
    static std::vector<Tamsel::BarcodeIssue> Issues(const Core::Json& document, std::int32_t dpi,
        const TitleFunction& title, const CaptionMeasureFunction& measureCaption, const VisibleContentProbe* probe);

    // A copy whose unrotated or right-angled barcodes have modules of whole printer dots; the same
    // document when no barcode qualifies.
    static DocumentPtr SnapToPrinterDots(const DocumentPtr& document, std::int32_t dpi, const MetricsFunction& metrics);
    // Resizes and moves one element in place; an element that does not encode stays as it is.
    static void SnapElement(Core::Json& element, std::int32_t dpi, double labelWidth, double labelHeight,
        const MetricsFunction& metrics);
    // Whole dots for a module of `dotsPerModule` dots, with a 3 % allowance.
    static std::int32_t DotsFor(double dotsPerModule);

    static Polygon FramePolygon(const Core::Json& element);
    // The bounds of the bars; BARCODE_VECTOR when they are not finite.
    static Polygon Bars(const Core::Json& element, const Tamsel::BarcodeRecord& record,
        const Tamsel::BarcodeMetrics& metrics);
    // The bars with the quiet zone that must stay clear; BARCODE_VECTOR when not finite.
    static Polygon Protected(const Core::Json& element, const Tamsel::BarcodeRecord& record,
        const Tamsel::BarcodeMetrics& metrics);
    // Frame coordinates turned about the frame centre by the element's rotation and moved onto the label.
    static Polygon Rotate(const Polygon& points, const Core::Json& element);
    // Whether a label point lies on a label of this shape, with a 0.01 mm tolerance.
    static bool OnPaper(std::string_view shape, double radius, double width, double height, double x, double y);

    // `a` lies below `b` by more than 8 units in the last place at the larger of `scale`, |a|, |b|.
    static bool Below(double a, double b, double scale);
    // Forgives a shortfall that storing the frame width to 0.01 mm can cause.
    static bool FrameStepReaches(const Core::Json& element, double value, double target);
    static std::string EncoderWarningText(std::int32_t status);
    // The value without spaces and hyphen-minus characters.
    static std::string Clean(std::string_view value);
};

}
