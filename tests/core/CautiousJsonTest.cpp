// The web-safe writer: escapes, number forms, and the compact and indented layouts.
#include "core/json/CautiousJson.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using Orvane::Core::CautiousJson;
using Orvane::Core::Json;

TEST(CautiousJson, EscapesCautiouslyAndWritesWholeNumbersAsIntegers)
{
    // The expected texts are pure ASCII, so their length in bytes is also their length in
    // characters. A whole double loses its fraction (210.0 becomes 210), while 1e300 keeps the
    // exponent form.
    const struct {
        Json node;
        std::string text;
    } cases[] = {
        {Json("Молоко"), R"("\u041C\u043E\u043B\u043E\u043A\u043E")"},
        {Json("a&b'c+d<e>f`g"), R"("a\u0026b\u0027c\u002Bd\u003Ce\u003Ef\u0060g")"},
        {Json("quote \" and \\ backslash"), R"("quote \" and \\ backslash")"},
        {Json("line\nend\x7f"), R"("line\u000Aend\u007F")"},
        {Json("\xF0\x9F\x98\x80"), R"("\uD83D\uDE00")"}, // beyond the BMP: two surrogate escapes
        {Json("bad \xFF byte"), R"("bad \uFFFD byte")"},
        {Json("\xE2\x82" "a \xC0\xAF"), R"("\uFFFD\uFFFDa \uFFFD\uFFFD")"}, // a cut and an overlong sequence
        {Json::array({18446744073709551615ULL, std::numeric_limits<std::int64_t>::min(), 0}),
            "[18446744073709551615,-9223372036854775808,0]"},
        {Json {{"w", 210.0}, {"h", 8.5}, {"n", -3}, {"big", 1e300}, {"none", nullptr}, {"flag", true}},
            R"({"w":210,"h":8.5,"n":-3,"big":1e+300,"none":null,"flag":true})"},
        {Json {{"list", Json::array({Json::object(), Json::array()})}}, R"({"list":[{},[]]})"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CautiousJson::Compact(row.node), row.text);
        // The size has to follow the same escaping rules as the writer: one Cyrillic letter of two
        // UTF-8 bytes counts as the six characters of its escape.
        EXPECT_EQ(CautiousJson::CompactSize(row.node), row.text.size());
    }
}

TEST(CautiousJson, IndentsByTwoSpacesWithLineFeeds)
{
    // The source is laid out differently from the result, so the layout comes from the writer
    // alone. Members keep their source order.
    const Json node = Json::parse(R"({"version":1,"printers":{"Xprinter é":{"dpi":203,"gapMM":2.5,"on":false}},
        "empty":{},"none":[],"list":[1,"a"]})");
    // Empty objects and arrays stay on one line, and there is no line feed after the last brace.
    EXPECT_EQ(CautiousJson::Indented(node),
        "{\n"
        "  \"version\": 1,\n"
        "  \"printers\": {\n"
        "    \"Xprinter \\u00E9\": {\n"
        "      \"dpi\": 203,\n"
        "      \"gapMM\": 2.5,\n"
        "      \"on\": false\n"
        "    }\n"
        "  },\n"
        "  \"empty\": {},\n"
        "  \"none\": [],\n"
        "  \"list\": [\n"
        "    1,\n"
        "    \"a\"\n"
        "  ]\n"
        "}");
    // A value on its own gets no indentation or line feed, and a whole double is written as an
    // integer here too.
    EXPECT_EQ(CautiousJson::Indented(Json(58.0)), "58");
}

}
