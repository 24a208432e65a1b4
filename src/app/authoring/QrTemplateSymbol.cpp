// Encoding a QR text for the template dialog's preview and its confirmation.
#include "authoring/QrTemplateSymbol.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "barcode/BarcodeRules.h"
#include "core/services/TamselError.h"

#include <stdexcept>

namespace Tamsel {
namespace {

// A coded encoding failure, an invalid argument or an invalid operation means no symbol.
template <typename Work>
auto UnlessRefused(Work work) -> std::optional<decltype(work())>
{
    try {
        return work();
    } catch (const TamselError&) {
        return std::nullopt;
    } catch (const std::logic_error&) {
        // Invalid arguments and invalid operations alike.
        return std::nullopt;
    }
}

}

std::optional<BarcodeRecord> QrTemplateSymbol::Encode(const Orvane::Core::Json& qrElement, const std::string& text)
{
    return EncodeShown(Shown(qrElement, text));
}

std::optional<Orvane::Core::Json> QrTemplateSymbol::Shown(const Orvane::Core::Json& qrElement, const std::string& text)
{
    return UnlessRefused([&] {
        Orvane::Core::Json element = qrElement;
        element["barcodeValue"] = text;
        return BarcodePolicy::Shown(element);
    });
}

std::optional<BarcodeRecord> QrTemplateSymbol::EncodeShown(const std::optional<Orvane::Core::Json>& shown)
{
    if (!shown) {
        return std::nullopt;
    }
    return UnlessRefused([&] { return Orvane::Barcode::BarcodeRules::Encode(*shown); });
}

}
