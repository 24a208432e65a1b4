// The values of a barcode sequence and the files they go to: the form's entries checked and
// expanded, one PNG file name per value.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Tamsel {

class SequenceValues {
public:
    SequenceValues() = delete;

    static constexpr const char* RangeText = "Проверьте диапазон, положительный шаг, количество 1–10000 и разрядность 0–100";
    static constexpr const char* SizeText = "Слишком много файлов. Уменьшите количество";
    static constexpr int LargestCount = 10'000;

    // The form's entries as it starts: "prefix", "start", "increment", "count", "postfix", "padding".
    static Orvane::Core::Json Initial();

    // prefix + (start + i × increment, zero-padded to "padding") + postfix for i below "count".
    // InvalidDataError RangeText for entries that are not plain decimal digits within their bounds,
    // SizeText when the texts would take too much memory; std::overflow_error when the last number
    // leaves the unsigned 64-bit range.
    static std::vector<std::string> Of(const Orvane::Core::Json& form);

    // "barcode-" + (index + 1) in at least five digits + ".png".
    static std::string FileName(std::size_t index);
};

}
