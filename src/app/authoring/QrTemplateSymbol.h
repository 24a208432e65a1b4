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
};

}
