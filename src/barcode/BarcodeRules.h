// Layout of barcode elements: encoding an element, fitting its symbol into the frame, and keeping
// the custom module and bar height in step with the frame.
#pragma once

#include "barcode/BarcodeMetrics.h"
#include "barcode/BarcodeRecord.h"
#include "barcode/CaptionMetrics.h"
#include "core/Json.h"

#include <functional>
#include <string>
#include <string_view>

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
};

}
