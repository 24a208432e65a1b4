// Which printer queue raw label jobs go to.
#pragma once

#include <string>

namespace Tamsel {

struct ZiverPrinterBinding {
    std::string Queue;

    // 1 to 220 UTF-16 units and no control character, else TamselError "PRINTER_BINDING", field "queue".
    static void Validate(const std::string& queue);
    void Validate() const { Validate(Queue); }

    friend bool operator==(const ZiverPrinterBinding&, const ZiverPrinterBinding&) = default;
};

}
