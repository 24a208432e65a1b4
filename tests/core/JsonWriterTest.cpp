// The default-escaping writer: escapes, number forms, layouts and the refusals.
#include "core/json/Json.h"
#include "core/json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// Named, not anonymous: the test program is compiled in batches.
namespace JsonWriterTest {

using Orvane::Core::Json;
using Orvane::Core::JsonWriteError;
using Orvane::Core::JsonWriter;

// Checks the writer's exact output in compact and indented form, reads the compact text back to
// compare it with the source node, and expects an exception for values JSON cannot carry. Chains
// of nested arrays probe the depth limit from both sides.
Json Nested(std::size_t levels)
{
    // The empty array is already level one, so the loop starts at 1: Nested(3) gives [[[]]].
    Json node = Json::array();
    for (std::size_t i = 1; i < levels; ++i) {
        node = Json::array({node});
    }
    return node;
}

TEST(JsonWriter, EscapesEverythingOutsidePrintableAscii)
{
    const struct {
        Json node;
        std::string text;
    } cases[] = {
        {Json("/home/user/Документы/Д.ov"), R"("/home/user/\u0414\u043E\u043A\u0443\u043C\u0435\u043D\u0442\u044B/\u0414.ov")"},
        {Json("say \"hi\""), R"("say \u0022hi\u0022")"},
        {Json("a&b'c+d<e>f`g"), R"("a\u0026b\u0027c\u002Bd\u003Ce\u003Ef\u0060g")"},
        {Json("\n\r\t\\\b\f"), R"("\n\r\t\\\b\f")"},
        {Json(std::string("\x01\x1f\x7f", 3)), R"("\u0001\u001F\u007F")"},
        {Json("\xC2\x80"), R"("\u0080")"},
        {Json("\xF0\x9F\x98\x80"), R"("\uD83D\uDE00")"}, // beyond the BMP: a surrogate pair
        {Json {{"Ключ", "v"}}, R"({"\u041A\u043B\u044E\u0447":"v"})"}, // names escape like values
        {Json::array({18446744073709551615ULL, std::numeric_limits<std::int64_t>::min(), 0}),
            "[18446744073709551615,-9223372036854775808,0]"},
        {Json {{"w", 210.0}, {"h", 300.5}, {"t", 1766000000.123}, {"big", 1e300}, {"none", nullptr}, {"f", false}},
            R"({"w":210,"h":300.5,"t":1766000000.123,"big":1e+300,"none":null,"f":false})"},
        {Json {{"list", Json::array({Json::object(), Json::array()})}}, R"({"list":[{},[]]})"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(JsonWriter::Write(row.node), row.text);
        // The text must also parse back to an equal node. 210.0 is written as 210 and still
        // compares equal, and the object keeps its keys in the order they were given.
        EXPECT_EQ(Json::parse(row.text), row.node);
    }
}

TEST(JsonWriter, IndentsWithTwoSpaces)
{
    // Empty containers stay on one line even in the indented layout.
    const Json node = {{"a", Json::array({1, 2})}, {"b", Json::object()}, {"c", Json::array()}};
    EXPECT_EQ(JsonWriter::Write(node, JsonWriter::Layout::Indented),
        "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {},\n  \"c\": []\n}");
}

TEST(JsonWriter, RefusesWhatJsonCannotHold)
{
    // Besides non-finite numbers, broken UTF-8 is refused in values and in names, and so is
    // nesting one level past the default limit.
    const Json cases[] = {
        Json(std::nan("")),
        Json(std::numeric_limits<double>::infinity()),
        Json {{"x", -std::numeric_limits<double>::infinity()}},
        Json("lone \xED\xA0\x80 surrogate"), // U+D800 in the UTF-8 form no valid text has
        Json("cut \xD0"),
        Json("overlong \xC0\xAF"),
        Json("beyond \xF4\x90\x80\x80"),
        Json {{"\xFF", 1}},
        Nested(65),
    };
    for (const Json& node : cases) {
        EXPECT_THROW(JsonWriter::Write(node), JsonWriteError);
    }
    EXPECT_NO_THROW(JsonWriter::Write(Nested(64)));
    // The last argument replaces the default limit of 64: nine levels exceed eight.
    EXPECT_THROW(JsonWriter::Write(Nested(9), JsonWriter::Layout::Compact, 8), JsonWriteError);
}

}
