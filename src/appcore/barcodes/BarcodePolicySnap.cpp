// Snapping a document's barcode modules to whole printer dots with the application's metrics.
#include "appcore/barcodes/BarcodePolicy.h"

#include "barcode/BarcodeRules.h"

namespace Tamsel {

std::shared_ptr<const Orvane::Core::Json> BarcodePolicy::SnapToPrinterDots(
    const std::shared_ptr<const Orvane::Core::Json>& document, std::int32_t dpi, TextShaper* shaper)
{
    return Orvane::Barcode::BarcodeRules::SnapToPrinterDots(document, dpi,
        [shaper](const Orvane::Core::Json& element, const BarcodeRecord& record) {
            return Metrics(element, record, shaper, std::nullopt);
        });
}

}
