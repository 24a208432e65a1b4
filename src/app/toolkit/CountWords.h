// The word that goes with a count in Russian: "1 знак", "2 знака", "5 знаков".
#pragma once

#include <cstdint>
#include <string>

namespace Tamsel {

class CountWords {
public:
    CountWords() = delete;

    // The form for one (1, 21, 101 but not 11), for a few (2 to 4, 22 to 24 but not 12 to 14) or
    // for many (everything else, 0 included); a negative count takes the form of its magnitude.
    static std::string Word(std::int64_t count, const std::string& one, const std::string& few, const std::string& many);

    // The count in digits, a space and the agreeing word: "1 строка", "5 столбцов".
    static std::string Rows(std::int64_t count);
    static std::string Columns(std::int64_t count);
};

}
