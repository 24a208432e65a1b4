// The symbol a QR text makes on a new QR element of the editor, or none when it does not encode.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "core/json/Json.h"

#include <optional>
#include <string>

namespace Tamsel {

class QrTemplateSymbol {
public:
    QrTemplateSymbol() = delete;

    // The element with the text as its "barcodeValue", field tokens filled as the label shows
    // them, encoded. A coded encoding failure, an invalid argument or an invalid operation is no
    // symbol: none; any other failure passes on.
    static std::optional<BarcodeRecord> Encode(const Orvane::Core::Json& qrElement, const std::string& text);

    // Encode in two steps: the element as the label shows it, on the UI thread (the field tokens
    // are the label's; none for a failure that means no symbol), then its symbol on any thread.
    static std::optional<Orvane::Core::Json> Shown(const Orvane::Core::Json& qrElement, const std::string& text);
    static std::optional<BarcodeRecord> EncodeShown(const std::optional<Orvane::Core::Json>& shown);
};

}
