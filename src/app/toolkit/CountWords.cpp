// Russian count agreement by the last two digits.
#include "toolkit/CountWords.h"

namespace Tamsel {

// Picks among three word forms by the count's last two digits; the other two methods put the
// digits in front.
std::string CountWords::Word(std::int64_t count, const std::string& one, const std::string& few, const std::string& many)
{
    // Reduced before the sign is dropped, so negating the lowest 64-bit value cannot overflow;
    // -112 gives 12 and takes the many form.
    const std::int64_t magnitude = count < 0 ? -(count % 100) : count % 100;
    if (magnitude >= 11 && magnitude <= 14) {
        return many;
    }
    switch (magnitude % 10) {
    case 1:
        return one;
    case 2:
    case 3:
    case 4:
        return few;
    default:
        return many;
    }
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
