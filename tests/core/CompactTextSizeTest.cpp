// The measured compact size must equal the written compact text byte for byte.
#include "core/json/CompactTextSize.h"

#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Orvane::Core::Json;

TEST(CompactTextSize, EqualsTheWrittenText)
{
    const Json nodes[] = {
        Json::parse(R"({"a": [1, -2, 3.5, 1e300, -0.0, 18446744073709551615, -9223372036854775808], "b": {}, "c": []})"),
        Json::parse(R"({"esc": "quote \" slash \\ / tab \t nl \n cr \r bs \b ff \f nul \u0000 us \u001f del \u007f"})"),
        Json::parse(R"({"ключ": "Молоко 3,2 % — 😀", "": "", "n": null, "t": true, "f": false})"),
        Json(std::string("bad \xC3\x28 utf-8 \xFF")),
        // The edges of well-formed UTF-8: the lowest and highest sequences of each length pass
        // unchanged; overlong forms, surrogates, values above U+10FFFF and cut sequences do not.
        Json(std::string("\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF")),
        Json(std::string("overlong \xC0\xAF \xE0\x80\xAF \xF0\x80\x80\xAF")),
        Json(std::string("surrogate \xED\xA0\x80 above \xF4\x90\x80\x80 \xF5\x80\x80\x80")),
        Json(std::string("cut \xE2\x82")),
        Json(std::string("\xF0\x9F\x98")),
        Json::object({{"\xE2\x82 key", "value \xC3"}}),
        Json(std::numeric_limits<double>::quiet_NaN()),
        Json(0.1),
        Json::array({Json::object(), Json::array(), Json::array({Json::array({1})})}),
        Json::binary({1, 2, 3}),
    };
    for (std::size_t i = 0; i < std::size(nodes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Orvane::Core::CompactTextSize(nodes[i]), Orvane::Core::CompactText(nodes[i]).size());
    }
}

}
