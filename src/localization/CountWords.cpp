/*
 * Picks the Russian noun form that agrees with a number and builds row and column counts with it,
 * the sign staying in the printed digits.
 */
#include "localization/CountWords.h"

namespace Tamsel {

const std::string& CountWords::Word(
    std::int64_t count, const std::string& one, const std::string& few, const std::string& many)
{
    // In unsigned arithmetic, so that the most negative count has its magnitude too.
    const std::uint64_t n = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const std::uint64_t lastTwo = n % 100;
    // 21 and 101 take this form, 11 and 111 do not.
    if (n % 10 == 1 && lastTwo != 11) {
        return one;
    }
    // 22 gives few, while 12 is held back by lastTwo and ends at many.
    if (n % 10 >= 2 && n % 10 <= 4 && (lastTwo < 12 || lastTwo > 14)) {
        return few;
    }
    return many;
}

std::string CountWords::Rows(std::int64_t count)
{
    return std::to_string(count) + " " + Word(count, "строка", "строки", "строк");
}

std::string CountWords::Columns(std::int64_t count)
{
    return std::to_string(count) + " " + Word(count, "столбец", "столбца", "столбцов");
}

}
