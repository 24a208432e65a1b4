// Numbers as people type them: either decimal mark, the invariant culture's shape, and the ends of
// a double's range.
#include "core/text/TypedNumbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace Orvane::Core {
namespace {

TEST(TypedNumbersTest, ReadsInvariantNumbersWithEitherDecimalMark)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const std::vector<Case> cases {
        {"1,5", 1.5},
        {"1.5", 1.5},
        {" \t-2,5e1\r\n", -25},
        {"+.5", 0.5},
        {"5.", 5},
        {"1E-3", 0.001},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1,000.5", std::nullopt},
        {"1 000", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"-", std::nullopt},
        {"0x10", std::nullopt},
        {"Infinity", std::nullopt},
        {"NaN", std::nullopt},
        {"1e400", std::nullopt},
        {"0,5e309", std::nullopt},
        {"1e99999999999999999999", std::nullopt},
        // Too small for a double is zero, also when the digits alone would be large.
        {"1e-400", 0},
        {"-1e-400", 0},
        {"12345e-330", 0},
        {"1e-99999999999999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TypedNumbers::Read(c.text), c.value);
    }
}

}
}
