// The coded error, typed JSON reads, digests, the schema policy store, rectangles and budgets.
#include "core/budgets/OperationAccounting.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/measures/MmRect.h"
#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using Orvane::Core::Json;
using Orvane::Core::MmRect;
using Orvane::Core::OperationAccounting;
using Orvane::Core::ValueRules;
using Tamsel::TamselError;

// Checks coded errors, typed JSON reads, hashing, the policy store, rectangle unions and byte
// budgets. Most refusals are run through one helper that turns the thrown TamselError into a
// value, so a test can compare its code and field. Tests of things that hold state, the policy and
// the budget, also read that state after a refusal to show that it did not move. Their statements
// therefore depend on their order.
template <typename Call>
TamselError CodedFailureOf(Call&& call)
{
    try {
        call();
    } catch (const TamselError& error) {
        // Other exception types are not caught here and fail the test by themselves.
        return error;
    }
    ADD_FAILURE() << "no TamselError was thrown";
    // The failure above does not stop the test, so a value is still needed; its empty code cannot
    // match an expected one.
    return TamselError("", "");
}

TEST(TamselError, MessageJoinsCodeAndField)
{
    EXPECT_STREQ(TamselError("INVALID_DOCUMENT", "label").what(), "INVALID_DOCUMENT: label");
    // The separator stays even when the field is empty, which is why later tests expect texts
    // ending in a colon and a space.
    EXPECT_STREQ(TamselError("SCHEMA_DEFINITIONS", "").what(), "SCHEMA_DEFINITIONS: ");
    EXPECT_FALSE(TamselError("A", "b").EncoderStatus().has_value());
    // An optional equals 6 only when it holds a value, so this also proves that the status is
    // present.
    EXPECT_EQ(TamselError("BARCODE_ENCODING", "x", 6).EncoderStatus(), 6);
}

TEST(TamselError, PlainReasonShowsOnlyRussianFields)
{
    // One letter within the range is enough for the field to be shown: "Ёлка" passes through its
    // last three letters, and digits or Latin signs beside them do no harm. Otherwise the general
    // sentence takes its place.
    struct Case {
        const char* field;
        const char* reason;
    } cases[] = {
        {"label", "значение не подходит"},
        {"ЁёЁ", "значение не подходит"}, // Ё and ё lie outside U+0410..U+044F
        {"Ёлка", "Ёлка"},
        {"Ширина: 5 мм", "Ширина: 5 мм"},
        {"", "значение не подходит"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(TamselError::PlainReason(TamselError("INVALID_DOCUMENT", row.field)), row.reason);
    }
    // Errors without a code show their own message, whatever its language.
    EXPECT_EQ(TamselError::PlainReason(std::runtime_error("disk full")), "disk full");
    EXPECT_EQ(TamselError::PlainReason(Tamsel::InvalidDataError("Неверная компоновка")), "Неверная компоновка");
}

TEST(ValueRules, StringReads)
{
    EXPECT_EQ(ValueRules::S(Json::parse(R"({"a": "x"})"), "a"), "x");
    // Null counts as missing, the same as an absent key; a value of another type is present but
    // invalid.
    const struct {
        const char* json;
        const char* code;
    } failures[] = {
        {R"({"a": null})", "MISSING_STRING"},
        {R"({})", "MISSING_STRING"},
        {R"({"a": 5})", "INVALID_STRING"},
        {R"({"a": true})", "INVALID_STRING"},
        {R"({"a": {}})", "INVALID_STRING"},
        {R"({"a": []})", "INVALID_STRING"},
    };
    for (const auto& row : failures) {
        SCOPED_TRACE(row.json);
        const auto error = CodedFailureOf([&] { ValueRules::S(Json::parse(row.json), "a"); });
        EXPECT_EQ(error.Code(), row.code);
        EXPECT_EQ(error.Field(), "a");
    }
}

TEST(ValueRules, NumberReads)
{
    EXPECT_EQ(ValueRules::N(Json::parse(R"({"a": 1.5})"), "a"), 1.5);
    EXPECT_EQ(ValueRules::N(Json::parse(R"({"a": -7})"), "a"), -7.0);
    // The largest unsigned 64-bit integer has no exact double. Both sides round to 2^64, so the
    // equality holds although the last digits are lost.
    EXPECT_EQ(ValueRules::N(Json::parse(R"({"a": 18446744073709551615})"), "a"), 18446744073709551615.0);
    // Unlike string reads, a missing or null number has no code of its own. The last text is an
    // array, where looking up a key must give the same coded error.
    for (const char* json : {R"({"a": "1.5"})", R"({})", R"({"a": null})", R"({"a": true})", R"({"a": [1]})", R"([1])"}) {
        SCOPED_TRACE(json);
        const auto error = CodedFailureOf([&] { ValueRules::N(Json::parse(json), "a"); });
        EXPECT_EQ(error.Code(), "INVALID_NUMBER");
        EXPECT_EQ(error.Field(), "a");
    }
    // JSON text cannot express these values, so the node is built in code instead of parsed.
    for (const double notFinite : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        const Json node = {{"a", notFinite}};
        EXPECT_EQ(CodedFailureOf([&] { ValueRules::N(node, "a"); }).Code(), "INVALID_NUMBER");
    }
}

TEST(ValueRules, HashIsLowerCaseSha256)
{
    EXPECT_EQ(ValueRules::Hash(std::string_view("abc")),
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ValueRules::Hash(std::string_view("")),
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // The digest follows the stored key order and writes no insignificant white space.
    EXPECT_EQ(ValueRules::Digest(Json::parse(R"({"b": 1, "a": "ж"})")), ValueRules::Hash(std::string_view("{\"b\":1,\"a\":\"ж\"}")));
    EXPECT_NE(ValueRules::Digest(Json::parse(R"({"b":1,"a":2})")), ValueRules::Digest(Json::parse(R"({"a":2,"b":1})")));
}

TEST(ValueRules, WritesDocumentsIndentedWithCrLf)
{
    // The \n inside the raw string is a JSON escape, so the value holds a real line feed. It must
    // come back as an escape, while the line breaks of the layout are CR LF; the empty object
    // stays on one line and nothing follows the last brace.
    const auto text = ValueRules::WriteIndented(Json::parse(R"({"a": [1, {"b": "x\ny"}], "c": {}})"));
    EXPECT_EQ(text, "{\r\n  \"a\": [\r\n    1,\r\n    {\r\n      \"b\": \"x\\ny\"\r\n    }\r\n  ],\r\n  \"c\": {}\r\n}");
}

// The policy is installed once per set of services, so its whole life runs in a fresh set (other
// tests of this program install the shipped policy).
TEST(ValueRules, SchemaPolicyIsInstalledOnce)
{
    // Must live until the end of the test, since the calls below work on the services it provides.
    const Orvane::Core::ScopedServices fresh;
    EXPECT_EQ(CodedFailureOf([] { ValueRules::Definitions(); }).Code(), "SCHEMA_DEFINITIONS_MISSING");
    EXPECT_EQ(CodedFailureOf([] { ValueRules::Policy("document"); }).Code(), "SCHEMA_DEFINITIONS_MISSING");

    // In order: no "optional", no "element", a section that is an array instead of an object, an
    // optional list missing for "element", and a number where an optional name belongs.
    for (const char* malformed : {
             R"({"document": {}, "ziver": {}, "element": {}})",
             R"({"document": {}, "ziver": {}, "optional": {"document": [], "ziver": [], "element": []}})",
             R"({"document": [], "ziver": {}, "element": {}, "optional": {"document": [], "ziver": [], "element": []}})",
             R"({"document": {}, "ziver": {}, "element": {}, "optional": {"document": [], "ziver": []}})",
             R"({"document": {}, "ziver": {}, "element": {}, "optional": {"document": [1], "ziver": [], "element": []}})",
         }) {
        SCOPED_TRACE(malformed);
        const auto error = CodedFailureOf([&] { ValueRules::InitializeDefinitions(Json::parse(malformed)); });
        EXPECT_EQ(error.Code(), "SCHEMA_DEFINITIONS");
        EXPECT_EQ(error.Field(), "");
    }

    const auto policy = Json::parse(R"({"document": {"title": ""}, "ziver": {"widthMM": 58}, "element": {"x": 0},
        "optional": {"document": ["title"], "ziver": [], "element": ["x", "y"]}})");
    // This succeeds only because the malformed policies above left nothing installed; after it, a
    // different policy is refused.
    ValueRules::InitializeDefinitions(policy);
    // The same policy with its keys in another order is the same policy.
    ValueRules::InitializeDefinitions(Json::parse(R"({"optional": {"element": ["x", "y"], "ziver": [], "document": ["title"]},
        "element": {"x": 0}, "ziver": {"widthMM": 58}, "document": {"title": ""}})"));
    // A separate copy, so the edit below leaves the policy itself at 58.
    auto changed = policy;
    changed["ziver"]["widthMM"] = 40;
    EXPECT_EQ(CodedFailureOf([&] { ValueRules::InitializeDefinitions(changed); }).Code(), "SCHEMA_DEFINITIONS_CHANGED");
    // The refused change from 58 to 40 has not touched the installed policy.
    EXPECT_EQ(ValueRules::Definitions()["ziver"]["widthMM"], 58);

    auto copy = ValueRules::Policy("ziver");
    // Writing to the caller's copy must not reach the store, which still answers 58.
    copy["widthMM"] = 1;
    EXPECT_EQ(ValueRules::Policy("ziver")["widthMM"], 58);
    // A name may be optional without having a default: "y" is listed here, yet the element section
    // holds only "x".
    EXPECT_EQ(ValueRules::Optional("element"), (std::set<std::string>{"x", "y"}));
    EXPECT_TRUE(ValueRules::Optional("ziver").empty());
}

TEST(MmRect, UnionSkipsOnlyRectanglesWithoutExtent)
{
    // A rectangle is skipped only when width and height are both zero. In the third row the width
    // is 0 but the height is 5, so its corner counts and the union runs from 0,0 to 11,11.
    const struct {
        MmRect a, b, expected;
    } cases[] = {
        {{0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, {0, 0, 0, 0}, {1, 2, 3, 4}},
        {{0, 0, 0, 5}, {10, 10, 1, 1}, {0, 0, 11, 11}},
        {{-1, -1, 2, 2}, {0, 0, 1, 1}, {-1, -1, 2, 2}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].a.Union(cases[i].b), cases[i].expected);
    }
    // A NaN coordinate must show in the result and not be lost in a comparison.
    EXPECT_TRUE(std::isnan(MmRect{NAN, 0, 1, 1}.Union({0, 0, 1, 1}).x));
    // -0.0 equals 0.0, so only the sign bit can tell that the first operand's zero was kept.
    EXPECT_TRUE(std::signbit(MmRect{-0.0, 0, 1, 1}.Union({0.0, 0, 1, 1}).x));
    // Half the extent is added to the corner: 1 + 4/2 = 3 and 2 + 6/2 = 5.
    EXPECT_EQ((MmRect{1, 2, 4, 6}.Center()), (Orvane::Core::MmPoint{3, 5}));
}

TEST(OperationAccounting, ReservesUpToTheCap)
{
    OperationAccounting budget;
    // The cap itself, 128 MiB, can be reserved in full; a single byte more is refused and the
    // total stays.
    EXPECT_EQ(budget.Reserve(134'217'728), 134'217'728);
    const auto error = CodedFailureOf([&] { budget.Reserve(1); });
    EXPECT_EQ(error.Code(), "OPERATION_STAGING_CAP");
    EXPECT_EQ(error.Field(), "");
    EXPECT_EQ(budget.Reserved(), 134'217'728);
    // Release returns what is still reserved.
    EXPECT_EQ(budget.Release(134'217'728), 0);
    // A negative amount is refused with the cap's code, even on an empty budget.
    EXPECT_EQ(CodedFailureOf([&] { budget.Reserve(-1); }).Code(), "OPERATION_STAGING_CAP");
    EXPECT_EQ(budget.Reserved(), 0);
}

TEST(OperationAccounting, RefusesBadReleasesAndOverflow)
{
    OperationAccounting budget;
    budget.Reserve(10);
    // 11 is one more than is held and -1 would raise the total; both must leave the 10 in place.
    for (const std::int64_t bytes : {std::int64_t{11}, std::int64_t{-1}}) {
        try {
            budget.Release(bytes);
            ADD_FAILURE() << "released " << bytes;
        } catch (const Tamsel::InvalidOperationError& error) {
            EXPECT_STREQ(error.what(), "Invalid operation-accounting lease");
        }
    }
    EXPECT_EQ(budget.Reserved(), 10);
    // 10 + INT64_MAX does not fit in 64 bits. The overflow is reported as such and not as a
    // reached cap, although the amount is far above the cap too.
    EXPECT_THROW(budget.Reserve(INT64_MAX), std::overflow_error);
    EXPECT_EQ(budget.Reserved(), 10);
}

}
