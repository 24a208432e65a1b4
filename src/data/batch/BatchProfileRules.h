// The quantity rule of one text: how many copies of a label a quantity text asks for.
#pragma once

#include <cstdint>
#include <string_view>

namespace Orvane::BatchPrint {

class BatchProfileRules {
public:
    static constexpr std::int32_t MaxQuantity = 999'999;

    // ASCII digits only (leading zeros allowed, no sign, space or separator), 1 to MaxQuantity;
    // with allowEmpty the empty text gives 0. Anything else fails with InvalidDataError
    // "Количество должно быть целым числом 1–999999".
    static std::int32_t Quantity(std::string_view text, bool allowEmpty);
};

}
