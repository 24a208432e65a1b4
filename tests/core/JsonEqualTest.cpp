// Deep equality of JSON nodes: key order does not count, array order does.
#include "core/json/Json.h"

#include <gtest/gtest.h>

namespace {

using Orvane::Core::Json;
using Orvane::Core::JsonEqual;

// Parses pairs of JSON texts and compares them deeply in both directions, so that reordered keys
// match at any tested depth while reordered array items do not.
TEST(JsonEqual, IgnoresKeyOrderOnly)
{
    // 1 and 1.0 are the same number, but 1 and "1" differ in type, as do an empty object and an
    // empty array.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {R"({"a": 1, "b": [1, 2]})", R"({"a": 1, "b": [1, 2]})", true},
        {R"({"a": 1, "b": [1, 2]})", R"({"b": [1, 2], "a": 1})", true},
        {R"({"a": {"x": 1, "y": 2}, "b": 0})", R"({"b": 0, "a": {"y": 2, "x": 1}})", true},
        {R"({"a": 1, "b": 2, "c": 3})", R"({"a": 1, "c": 3, "b": 2})", true},
        {R"({"a": 1})", R"({"a": 1, "b": 2})", false},
        {R"({"a": 1, "b": 2})", R"({"a": 1, "c": 2})", false},
        {R"({"a": 1, "b": 2})", R"({"b": 1, "a": 2})", false},
        {R"({"b": [1, 2]})", R"({"b": [2, 1]})", false},
        {R"([{"a": 1, "b": 2}])", R"([{"b": 2, "a": 1}])", true},
        {R"({"n": 1})", R"({"n": 1.0})", true},
        {R"({"n": 1})", R"({"n": "1"})", false},
        {R"({})", R"([])", false},
        {R"(null)", R"(null)", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.a << " ~ " << row.b);
        EXPECT_EQ(JsonEqual(Json::parse(row.a), Json::parse(row.b)), row.equal);
        // The swapped call catches a comparison that looks only for the first object's keys: {"a":
        // 1} is contained in {"a": 1, "b": 2}, yet they are unequal.
        EXPECT_EQ(JsonEqual(Json::parse(row.b), Json::parse(row.a)), row.equal);
    }
}

}
