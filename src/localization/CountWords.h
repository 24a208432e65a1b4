// The Russian plural form of a word for a count.
#pragma once

#include <cstdint>
#include <string>

namespace Tamsel {

struct CountWords {
    // `one` when the last digit is 1 and the last two are not 11; `few` when the last digit is 2
    // to 4 and the last two are not 12 to 14; otherwise `many`. A negative count counts as its
    // absolute value.
    static const std::string& Word(std::int64_t count, const std::string& one, const std::string& few,
        const std::string& many);

    // The count in digits, a space and the agreeing word: "1 строка", "5 столбцов".
    static std::string Rows(std::int64_t count);
    static std::string Columns(std::int64_t count);
};

}
