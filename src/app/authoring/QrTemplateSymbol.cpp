// Encoding a QR text for the template dialog's preview and its confirmation.
#include "authoring/QrTemplateSymbol.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "barcode/BarcodeRules.h"
#include "core/services/TamselError.h"

#include <stdexcept>

namespace Tamsel {

std::optional<BarcodeRecord> QrTemplateSymbol::Encode(const Orvane::Core::Json& qrElement, const std::string& text)
{
    Orvane::Core::Json element = qrElement;
    element["barcodeValue"] = text;
    try {
        return Orvane::Barcode::BarcodeRules::Encode(BarcodePolicy::Shown(element));
    } catch (const TamselError&) {
        return std::nullopt;
    } catch (const std::logic_error&) {
        // Invalid arguments and invalid operations alike.
        return std::nullopt;
    }
}

}
