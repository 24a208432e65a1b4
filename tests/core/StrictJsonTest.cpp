// The strict reader: limits, repeated names, root objects, and the two failure forms.
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Orvane::Core::Json;
using Orvane::Core::StrictJson;

// Runs JSON texts through the strict reader and compares what comes out, a value or a kind of
// failure, as plain strings. Two helpers turn the exceptions of the document and composition entry
// points into those strings, so one table row can state both outcomes for the same text. Later
// tests call the value reader and the repeated-name check directly, with their own exception
// makers, byte limits and depths.
struct ReadOutcomes {
    std::string document;    // "ok", the coded error as "CODE: field", or "parse"
    std::string composition; // "ok", the Russian message, or "parse"
};

// The parsed value is dropped, since only the way the call ends matters here. An exception of a
// type not caught leaves the helper and fails the test.
std::string DocumentOutcome(const std::string& text)
{
    try {
        StrictJson::ParseDocument(text);
        return "ok";
    } catch (const Tamsel::TamselError& error) {
        return error.what();
    } catch (const Tamsel::JsonParseError&) {
        return "parse";
    }
}

// The composition message names no field, so repeated names "a" and "k" give the same text here
// but differ in DocumentOutcome.
std::string CompositionOutcome(const std::string& text)
{
    try {
        StrictJson::ParseComposition(text);
        return "ok";
    } catch (const Tamsel::InvalidDataError& error) {
        return error.what();
    } catch (const Tamsel::JsonParseError&) {
        return "parse";
    }
}

// Nested(2, "[", "]", "1") gives "[[1]]". With empty open and close strings the result is just the
// inner text, whatever the depth.
std::string Nested(int depth, const char* open, const char* close, const char* inner = "")
{
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += inner;
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

TEST(StrictJson, RefusesWhatTheProgramMustNotRead)
{
    // The last rows fix the depth limit at 64, with the root counted: 64 bare arrays get as far as
    // the root-object refusal, and 65 fail as a parse error. Inside an object 63 arrays pass,
    // since the object itself is the 64th level.
    const struct {
        std::string text;
        ReadOutcomes expected;
    } cases[] = {
        {R"({"a": 1})", {"ok", "ok"}},
        {R"({"a": 1, "a": 2})", {"DUPLICATE_KEY: a", "Повторное поле компоновки"}},
        {R"({"a": {"b": 1}, "c": {"b": 2}})", {"ok", "ok"}},
        {R"({"x": [{"k": 1, "k": 1}]})", {"DUPLICATE_KEY: k", "Повторное поле компоновки"}},
        {R"({"ж": 1, "\u0436": 2})", {"DUPLICATE_KEY: ж", "Повторное поле компоновки"}},
        {R"([])", {"ROOT_OBJECT: ", "Неверная компоновка"}},
        {R"(null)", {"ROOT_OBJECT: ", "Неверная компоновка"}},
        {R"("text")", {"ROOT_OBJECT: ", "Неверная компоновка"}},
        {R"({"a": 1,})", {"parse", "parse"}},
        {R"({"a": [1, 2,]})", {"parse", "parse"}},
        {R"({"a": 1} // note)", {"parse", "parse"}},
        {R"(/* note */ {"a": 1})", {"parse", "parse"}},
        {R"({"a": 1} {"b": 2})", {"parse", "parse"}},
        {R"({"a": 1)", {"parse", "parse"}},
        {"{\"a\": \"\xff\"}", {"parse", "parse"}},
        {"", {"parse", "parse"}},
        {R"({"a": 1e400})", {"parse", "parse"}}, // overflows to infinity
        {"{\"a\": 1}" + Nested(1, "", ""), {"ok", "ok"}},
        {Nested(64, "[", "]"), {"ROOT_OBJECT: ", "Неверная компоновка"}},
        {Nested(65, "[", "]"), {"parse", "parse"}},
        {"{\"a\": " + Nested(63, "[", "]") + "}", {"ok", "ok"}},
        {"{\"a\": " + Nested(64, "[", "]") + "}", {"parse", "parse"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(::testing::Message() << "case " << i << ": " << cases[i].text.substr(0, 60));
        EXPECT_EQ(DocumentOutcome(cases[i].text), cases[i].expected.document);
        EXPECT_EQ(CompositionOutcome(cases[i].text), cases[i].expected.composition);
    }
}

// nlohmann's lexer ends its input at a NUL byte; whatever follows the root value is still refused.
TEST(StrictJson, ANulByteIsNoEndOfTheText)
{
    using namespace std::string_literals;
    // Static, so that the lambda below can use it without a capture. The two empty makers leave
    // repeated names and roots that are not objects unrefused, which lets "[]" reach the check of
    // what follows it.
    static const StrictJson::Failures failures {
        [] { return std::make_exception_ptr(std::runtime_error("too large")); }, {}, {}};
    const auto outcome = [](const std::string& text) {
        try {
            return StrictJson::ParseValue(text, StrictJson::ByteLimit, failures).dump();
        } catch (const Tamsel::JsonParseError&) {
            return std::string("parse");
        }
    };
    // The s suffix keeps the bytes after a NUL. As a plain literal "[]\0x" would reach std::string
    // as "[]" and test nothing.
    const struct {
        std::string text;
        std::string expected; // the value read back compactly, or "parse"
    } cases[] = {
        {"[]\0x"s, "parse"},
        {"{}\0"s, "parse"},
        {"[]\0"s, "parse"},
        {"[1,\0 2]"s, "parse"},
        {"\0"s, "parse"},
        {"{\"a\": [\"\\u0000\"]}\r\n"s, R"({"a":["\u0000"]})"}, // an escaped NUL is a character of the string
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(::testing::Message() << "case " << i);
        EXPECT_EQ(outcome(cases[i].text), cases[i].expected);
    }
    EXPECT_EQ(DocumentOutcome("{\"a\": 1}\0{\"a\": 2}"s), "parse");
}

TEST(StrictJson, WideObjectsStillFindRepeatedNames)
{
    // The text is left open after a comma, so each case below adds one last name: a repeat of the
    // nearest, a repeat from far back, or a new one.
    std::string text = "{";
    for (int i = 0; i < 1000; ++i) {
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    }
    EXPECT_EQ(DocumentOutcome(text + "\"k999\": 0}"), "DUPLICATE_KEY: k999");
    EXPECT_EQ(DocumentOutcome(text + "\"k3\": 0}"), "DUPLICATE_KEY: k3");
    EXPECT_EQ(DocumentOutcome(text + "\"last\": 0}"), "ok");
}

TEST(StrictJson, KeepsKeyOrderAndValues)
{
    // The names are out of alphabetical order at both levels, so a sorting map would show. The
    // last number is the largest unsigned 64-bit integer, which a double could not hold exactly.
    const auto root = StrictJson::ParseDocument(R"({"z": 1, "a": [true, null, 2.5, "ж"], "m": {"y": -3, "b": 18446744073709551615}})");
    EXPECT_EQ(root.dump(), R"({"z":1,"a":[true,null,2.5,"ж"],"m":{"y":-3,"b":18446744073709551615}})");
}

TEST(StrictJson, ByteLimitComesBeforeParsing)
{
    // Exactly the limit is read; one byte more is refused even though it is not JSON at all.
    std::string atLimit = "{\"a\": \"";
    // The opening takes 7 bytes and the closing quote and brace 2, so the filler is the limit less
    // 9.
    atLimit.append(StrictJson::ByteLimit - atLimit.size() - 2, 'x');
    atLimit += "\"}";
    ASSERT_EQ(atLimit.size(), StrictJson::ByteLimit);
    EXPECT_EQ(DocumentOutcome(atLimit), "ok");
    const std::string overLimit(StrictJson::ByteLimit + 1, '[');
    EXPECT_EQ(DocumentOutcome(overLimit), "INPUT_LIMIT: ");
    EXPECT_EQ(CompositionOutcome(overLimit), "Слишком много данных");
}

TEST(StrictJson, RejectDuplicateKeysWalksAnyTree)
{
    // The maker carries the repeated name in the error's field, where the test reads it back.
    const auto maker = [](const std::string& name) { return std::make_exception_ptr(Tamsel::TamselError("SEEN", name)); };
    EXPECT_NO_THROW(StrictJson::RejectDuplicateKeys(R"([{"a": 1}, {"a": 2}])", maker));
    try {
        StrictJson::RejectDuplicateKeys(R"([{"a": {"b": 1, "c": 2, "b": 3}}])", maker);
        // Without this line a call that throws nothing would pass unnoticed.
        ADD_FAILURE() << "the repeated name was not found";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Field(), "b");
    }
}

TEST(StrictJson, AChosenDepthAndAReaderThatLetsTheLastRepeatedNameStand)
{
    const StrictJson::Failures lenient {
        [] { return std::make_exception_ptr(Tamsel::InvalidDataError("large")); }, {}, {}};
    // nested(3) is "[[[]]]", exactly the depth of 3 allowed below; nested(4) is one level over.
    // The 100 is the byte limit, which none of these texts reaches.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(StrictJson::ParseValue(nested(3), 100, 3, lenient));
    EXPECT_THROW(StrictJson::ParseValue(nested(4), 100, 3, lenient), Tamsel::JsonParseError);
    const Json root = StrictJson::ParseValue(R"({"a": 1, "b": 2, "a": {"c": 3}})", 100, 3, lenient);
    // The later "a" replaces both the value and the place of the first, so it comes after "b".
    EXPECT_EQ(root.dump(), R"({"b":2,"a":{"c":3}})");
}

}
