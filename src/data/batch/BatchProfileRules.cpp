// The quantity rule of one text.
#include "data/batch/BatchProfileRules.h"

#include "core/services/TamselError.h"

namespace Orvane::BatchPrint {

std::int32_t BatchProfileRules::Quantity(std::string_view text, bool allowEmpty)
{
    if (allowEmpty && text.empty()) {
        return 0;
    }
    std::int32_t value = 0;
    bool valid = !text.empty();
    for (const char c : text) {
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        // Stopping past the maximum keeps the sum far from the 32-bit limit whatever the length.
        value = value * 10 + (c - '0');
        if (value > MaxQuantity) {
            valid = false;
            break;
        }
    }
    if (!valid || value < 1) {
        throw Tamsel::InvalidDataError("Количество должно быть целым числом 1–999999");
    }
    return value;
}

}
