// Document variables: token filling, counter arithmetic, dates, validation, resolving and fixing.
#include "core/document/DocumentFields.h"
#include "core/fields/FieldTokens.h"
#include "core/json/Json.h"
#include "support/Failures.h"
#include "support/Guids.h"

#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Time = DocumentFields::Time;

// Ends in a correct check digit; the validation tests change the final 2 to 3 to break it.
constexpr const char* Gtin = "04607004650642";
// U+00A0 in UTF-8. The counter's error message groups its digits with it, and a variable name may
// not end in it.
constexpr const char* Nbsp = "\xC2\xA0";
// The ASCII group separator. It is joined to other text at run time because a hex escape takes in
// every hex digit after it: "\x1D93" would not be the separator followed by 93.
constexpr const char* Gs = "\x1D";

// Gives a local time without a zone, so the expected dates do not depend on where the tests run.
Time At(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0)
{
    using namespace std::chrono;
    return local_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute} + seconds{second};
}

// The numbers are stored as JSON doubles, so a test that needs an exact 64-bit integer has to set
// the member itself. The id is fixed, so two of these in one document would break the rule against
// repeated ids.
Json Counter(std::string name, double start = 5, double step = 1, double digits = 3)
{
    return {{"id", "bb41912c-39db-4a01-a7d1-cb8019dfd754"}, {"name", std::move(name)}, {"kind", "counter"},
        {"start", start}, {"step", step}, {"digits", digits}};
}

// One variable of every kind, each used by an element, plus one drawing element that has no slot.
Json LabelWithVariables()
{
    // The tests address these items by position: variable 3 is the counter, 4 the column and 5 the
    // marking code, shown by elements 1 and 2. The line element holds a token in its text, but its
    // kind has no slot, so every fill must leave it as written.
    return Json::parse(R"({
      "variables": [
        {"id": "11111111-1111-4111-8111-111111111111", "name": "Дата", "kind": "printDate", "format": "dd.MM.yyyy"},
        {"id": "22222222-2222-4222-8222-222222222222", "name": "Время", "kind": "printTime", "format": "HH:mm"},
        {"id": "33333333-3333-4333-8333-333333333333", "name": "Годен до", "kind": "bestBefore",
         "format": "d MMMM yyyy", "offsetAmount": 1, "offsetUnit": "months"},
        {"id": "44444444-4444-4444-8444-444444444444", "name": "№", "kind": "counter", "start": 7, "step": 2,
         "digits": 4},
        {"id": "55555555-5555-4555-8555-555555555555", "name": "Артикул", "kind": "column", "column": "SKU",
         "sample": "A-1"},
        {"id": "66666666-6666-4666-8666-666666666666", "name": "Код", "kind": "honestSign",
         "gtin": "04607004650642", "remark": true}
      ],
      "elements": [
        {"id": "e1", "kind": "text", "text": "{Дата} {Время} до {Годен до}"},
        {"id": "e2", "kind": "code128", "barcodeValue": "{№}/{Артикул}"},
        {"id": "e3", "kind": "dataMatrix", "barcodeValue": "{Код}"},
        {"id": "e4", "kind": "line", "text": "{Дата}"}
      ]
    })");
}

// Shared ownership lets the tests compare pointers: getting the same pointer back proves that no
// copy was made.
DocumentFields::DocumentPtr Share(Json document) { return std::make_shared<const Json>(std::move(document)); }

// The element must have a slot that holds a string, since the optional is read without a check.
// The result refers into the document and is valid only as long as the document lives.
const std::string& SlotValue(const Json& document, std::size_t element)
{
    const Json& item = document["elements"][element];
    return item[std::string(*DocumentFields::Slot(item))].get_ref<const std::string&>();
}

// "ok" or "CODE: field" of the first validation fault.
std::string FieldsOutcome(const Json& document)
{
    return TestSupport::OutcomeOf([&] { DocumentFields::Validate(document); });
}

TEST(DocumentFieldsFill, FillsKnownTokensAndLeavesEverythingElseAsWritten)
{
    // The value of "м" looks like a token itself. It must come out as {n} and not as 7, which
    // shows that filling goes over the text once.
    const DocumentFields::ValueMap values = {{"n", "7"}, {"м", "{n}"}, {"Годен до", "01.02.2025"}};
    struct Case {
        const char* text;
        const char* expected;
    };
    // An opening brace without a known name is plain text, and a later brace can still start a
    // token: in "{a{n}" the first part stays and {n} becomes 7. In "{{n}}" only the inner pair is
    // a token, so the outer braces remain.
    const Case cases[] = {
        {"Партия {n}", "Партия 7"},
        {"{n", "{n"},
        {"n}", "n}"},
        {"{a{n}", "{a7"},
        {"{{n}}", "{7}"},
        {"{x}", "{x}"},
        {"{abc}", "{abc}"},
        {"{a} {n}", "{a} 7"},
        {"}{n}{n}", "}77"},
        {"{}", "{}"},
        {"{Годен до}", "01.02.2025"},
        // A filled value is not filled again.
        {"{м}", "{n}"},
        {"без полей", "без полей"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DocumentFields::Fill(text, values), expected);
    }
    // With no values every token is unknown and stays.
    EXPECT_EQ(DocumentFields::Fill("{n}", {}), "{n}");
}

TEST(DocumentFieldsCounter, TextPadsWithoutCutting)
{
    // The digits are a minimum width, so 123456 is not cut to three. The sign does not count
    // towards the width: -5 gives -005.
    EXPECT_EQ(DocumentFields::CounterText(Counter("n", 5, 1, 3), 5), "005");
    EXPECT_EQ(DocumentFields::CounterText(Counter("n", 5, 1, 0), 5), "5");
    EXPECT_EQ(DocumentFields::CounterText(Counter("n", 5, 1, 3), 123456), "123456");
    EXPECT_EQ(DocumentFields::CounterText(Counter("n", 5, 1, 3), -5), "-005");
    // The lowest 64-bit value has no positive counterpart in its type, so its digits cannot be had
    // by simply negating it.
    EXPECT_EQ(DocumentFields::CounterText(Counter("n", 5, 1, 0), std::numeric_limits<std::int64_t>::min()),
        "-9223372036854775808");
    // Without a number the counter shows its start; the optional third argument replaces it.
    EXPECT_EQ(DocumentFields::Value(Counter("n", 5, 1, 3), At(2024, 1, 1)), "005");
    EXPECT_EQ(DocumentFields::Value(Counter("n", 5, 1, 3), At(2024, 1, 1), 42), "042");
}

TEST(DocumentFieldsCounter, RefusesAPaddingOutsideTheRules)
{
    // A damaged file must not be able to ask for a padding of any size.
    try {
        // CounterText checks the digits itself, so a document that never went through Validate is
        // refused as well.
        DocumentFields::CounterText(Counter("n", 5, 1, 1e12), 5);
        FAIL() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "INVALID_DOCUMENT");
        EXPECT_EQ(error.Field(), "variables.digits");
    }
}

TEST(DocumentFieldsCounter, StartAndStepSaturateAt64Bits)
{
    constexpr auto Max = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(DocumentFields::Start(Counter("n", 999'999'999'999)), 999'999'999'999);
    // This double is 2^63, one more than the largest 64-bit integer. Converting it directly would
    // be undefined in C++, so it has to be capped first.
    EXPECT_EQ(DocumentFields::Start(Counter("n", 9223372036854775808.0)), Max);
    EXPECT_EQ(DocumentFields::Step(Counter("n", 0, 1e30)), Max);
    Json exact = Counter("n");
    // Stored as an integer, because this value has no exact double form.
    exact["start"] = Max;
    EXPECT_EQ(DocumentFields::Start(exact), Max);
}

TEST(DocumentFieldsCounter, AfterStopsPastTheLastAllowedNumber)
{
    const Json counter = Counter("Партия", 0, 1, 0);
    // The result is the number that follows the last one used. One label at 999,999,999,999 is
    // still allowed, although the next number is already past the limit; with a count of two the
    // second label itself would be past it.
    EXPECT_EQ(DocumentFields::After(counter, 999'999'999'999, 1), 1'000'000'000'000);
    EXPECT_EQ(DocumentFields::After(counter, 10, 0), 10);
    EXPECT_EQ(DocumentFields::After(counter, 10, -3), 7);
    // The last label gets 1 + 999,999,999 × 1000 = 999,999,999,001, which is within the limit, so
    // the call succeeds although the following number is above it.
    EXPECT_EQ(DocumentFields::After(Counter("n", 0, 1000, 0), 1, 1'000'000'000), 1'000'000'000'001);
    try {
        DocumentFields::After(counter, 999'999'999'999, 2);
        FAIL() << "no failure";
    } catch (const Tamsel::InvalidDataError& error) {
        // The message names the counter and groups the limit's digits with no-break spaces.
        EXPECT_EQ(std::string(error.what()),
            std::string("Счётчик «Партия» превысит 999") + Nbsp + "999" + Nbsp + "999" + Nbsp + "999");
    }
}

TEST(DocumentFieldsCounter, AfterDetectsOverflow)
{
    constexpr auto Max = std::numeric_limits<std::int64_t>::max();
    // The three calls overflow in different places: the product 2 × Max, the sum above Max, and
    // the sum below the lowest value. Overflow has its own exception type, apart from the failure
    // for passing the allowed number.
    EXPECT_THROW(DocumentFields::After(Counter("n", 0, 2, 0), 0, Max), std::overflow_error);
    EXPECT_THROW(DocumentFields::After(Counter("n", 0, 1, 0), Max, 1), std::overflow_error);
    EXPECT_THROW(DocumentFields::After(Counter("n", 0, 1, 0), std::numeric_limits<std::int64_t>::min(), -1),
        std::overflow_error);
}

TEST(DocumentFieldsDates, FormatsEveryOfferedPatternInRussian)
{
    // Day, month, hour, minute and second all have one digit, so a missing zero would show: "dd"
    // gives 05 where "d" gives 5.
    const Time time = At(2024, 3, 5, 7, 8, 9);
    struct Case {
        const char* kind;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"printDate", "dd.MM.yyyy", "05.03.2024"},
        {"printDate", "dd.MM.yy", "05.03.24"},
        {"printDate", "d MMMM yyyy", "5 марта 2024"},
        {"printDate", "MM.yyyy", "03.2024"},
        {"printDate", "yyyy-MM-dd", "2024-03-05"},
        {"printDate", "yyMMdd", "240305"},
        {"printTime", "HH:mm", "07:08"},
        {"printTime", "HH:mm:ss", "07:08:09"},
    };
    for (const auto& [kind, format, expected] : cases) {
        SCOPED_TRACE(format);
        const Json variable = {{"name", "d"}, {"kind", kind}, {"format", format}};
        EXPECT_EQ(DocumentFields::Value(variable, time), expected);
    }
    EXPECT_EQ(DocumentFields::Value({{"kind", "printTime"}, {"format", "HH:mm:ss"}}, At(2024, 3, 5, 23, 59, 59)),
        "23:59:59");
    // The four-digit year pattern pads as well, so year 5 becomes 0005.
    EXPECT_EQ(DocumentFields::Value({{"kind", "printDate"}, {"format", "dd.MM.yyyy"}}, At(5, 1, 2)), "02.01.0005");
}

TEST(DocumentFieldsDates, MonthNamesAreGenitive)
{
    // Written out in full because after a day number Russian uses the genitive: "март" becomes
    // "марта".
    const char* names[] = {"января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября",
        "октября", "ноября", "декабря"};
    const Json variable = {{"kind", "printDate"}, {"format", "d MMMM yyyy"}};
    for (unsigned month = 1; month <= 12; ++month) {
        const std::string expected = "14 " + std::string(names[month - 1]) + " 2023";
        EXPECT_EQ(DocumentFields::Value(variable, At(2023, month, 14)), expected);
    }
}

TEST(DocumentFieldsDates, RefusesAFormatTheKindDoesNotOffer)
{
    try {
        // The pattern is a good one for printDate, so the refusal depends on the kind and not on
        // the pattern alone. Value makes this check without Validate having run.
        DocumentFields::Value({{"kind", "printTime"}, {"format", "dd.MM.yyyy"}}, At(2024, 1, 1));
        FAIL() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Field(), "variables.format");
    }
}

TEST(DocumentFieldsDates, BestBeforeAddsCalendarTerms)
{
    struct Case {
        Time from;
        int amount;
        const char* unit;
        Time expected;
    };
    // When the target month is too short, the day falls back to its last one: 31 January plus one
    // month is 29 February in 2024 and 28 February in 2023. Months carry over into years, and the
    // time of day is kept.
    const Case cases[] = {
        {At(2024, 1, 31, 10, 30), 1, "months", At(2024, 2, 29, 10, 30)},
        {At(2023, 1, 31), 1, "months", At(2023, 2, 28)},
        {At(2023, 12, 15), 13, "months", At(2025, 1, 15)},
        {At(2024, 2, 29), 1, "years", At(2025, 2, 28)},
        {At(2024, 2, 29), 4, "years", At(2028, 2, 29)},
        {At(2024, 12, 25, 23, 0), 10, "days", At(2025, 1, 4, 23, 0)},
        {At(2024, 5, 5), 0, "days", At(2024, 5, 5)},
        {At(2000, 1, 1), 36'500, "days", At(2099, 12, 7)},
    };
    int row = 0;
    for (const auto& [from, amount, unit, expected] : cases) {
        SCOPED_TRACE(row++);
        // No format is given, since BestBefore only moves the date; Value needs the format to
        // write it.
        const Json variable = {{"kind", "bestBefore"}, {"offsetAmount", amount}, {"offsetUnit", unit}};
        EXPECT_EQ(DocumentFields::BestBefore(variable, from), expected);
    }
    const Json term = {{"kind", "bestBefore"}, {"format", "dd.MM.yyyy"}, {"offsetAmount", 1}, {"offsetUnit", "months"}};
    EXPECT_EQ(DocumentFields::Value(term, At(2024, 1, 31)), "29.02.2024");
    // The amount does not fit an integer type, so it must be refused before it is converted.
    const Json tooLong = {{"kind", "bestBefore"}, {"offsetAmount", 1e300}, {"offsetUnit", "days"}};
    EXPECT_THROW(DocumentFields::BestBefore(tooLong, At(2024, 1, 1)), Tamsel::TamselError);
}

TEST(DocumentFieldsQueries, ReadTheDocumentAndItsElements)
{
    Json document = LabelWithVariables();
    // An item that is not an object is skipped by List, so the size stays six and the positions
    // used below still hold.
    document["variables"].push_back(5);
    EXPECT_EQ(DocumentFields::List(document).size(), 6u);
    EXPECT_TRUE(DocumentFields::Has(document));
    EXPECT_FALSE(DocumentFields::Has(Json::parse(R"({"variables": []})")));
    // A "variables" member that is not an array reads as an empty list here, while Validate
    // refuses it.
    EXPECT_TRUE(DocumentFields::List(Json::parse(R"({"variables": {}})")).empty());

    EXPECT_EQ(DocumentFields::Slot({{"kind", "text"}}), "text");
    EXPECT_EQ(DocumentFields::Slot({{"kind", "gs1DataMatrix"}}), "barcodeValue");
    EXPECT_EQ(DocumentFields::Slot({{"kind", "line"}}), std::nullopt);
    // Kinds are matched with their case, and an element without a kind has no slot.
    EXPECT_EQ(DocumentFields::Slot({{"kind", "Text"}}), std::nullopt);
    EXPECT_EQ(DocumentFields::Slot({{"id", "x"}}), std::nullopt);

    EXPECT_TRUE(DocumentFields::Uses(document, "Годен до"));
    EXPECT_TRUE(DocumentFields::Uses(document, "Код"));
    EXPECT_FALSE(DocumentFields::Uses(document, "код"));
    // Only the whole name counts: "Годен" is the beginning of "Годен до" and is used by no
    // element.
    EXPECT_FALSE(DocumentFields::Uses(document, "Годен"));
    EXPECT_TRUE(DocumentFields::Templated(document, document["elements"][1]));
    // The line's text contains {Дата}, but without a slot it is never filled, so the element is
    // not templated.
    EXPECT_FALSE(DocumentFields::Templated(document, document["elements"][3]));
    EXPECT_FALSE(DocumentFields::Marked(document));

    const auto variables = DocumentFields::List(document);
    EXPECT_TRUE(DocumentFields::IsCounter(variables[3]));
    EXPECT_TRUE(DocumentFields::IsColumn(variables[4]));
    EXPECT_TRUE(DocumentFields::IsHonestSign(variables[5]));
    // Numbered covers counters and marking codes; a column takes its value from a table row and is
    // not numbered.
    EXPECT_TRUE(DocumentFields::IsNumbered(variables[3]));
    EXPECT_TRUE(DocumentFields::IsNumbered(variables[5]));
    EXPECT_FALSE(DocumentFields::IsNumbered(variables[4]));

    EXPECT_EQ(DocumentFields::Formats("printTime").size(), 2u);
    EXPECT_EQ(DocumentFields::Formats("bestBefore")[2], "d MMMM yyyy");
    EXPECT_TRUE(DocumentFields::Formats("counter").empty());
    EXPECT_EQ(DocumentFields::MaxOffsetIn("months"), 1200);
    EXPECT_EQ(DocumentFields::MaxOffsetIn("years"), 100);
    // An unknown unit gets the same bound as days.
    EXPECT_EQ(DocumentFields::MaxOffsetIn("weeks"), 36'500);
    EXPECT_EQ(DocumentFields::Keys("bestBefore"),
        (std::vector<std::string_view>{"id", "name", "kind", "format", "offsetAmount", "offsetUnit"}));
    EXPECT_EQ(DocumentFields::Keys("honestSign"),
        (std::vector<std::string_view>{"id", "name", "kind", "gtin", "remark", "requiredMatrix"}));
    EXPECT_TRUE(DocumentFields::Keys("date").empty());

    // The sample is a fixed frame around the GTIN with zeros as filling, so one GTIN gives one
    // sample. Value returns it for a marking-code variable, which is why printing needs a check of
    // its own.
    EXPECT_EQ(DocumentFields::HonestSample(Gtin), std::string("01") + Gtin + "210000000000000" + Gs + "930000");
    EXPECT_EQ(DocumentFields::Value(variables[5], At(2024, 1, 1)), DocumentFields::HonestSample(Gtin));
}

TEST(DocumentFieldsValidation, GtinNeedsItsCheckDigit)
{
    // The first 13 digits are weighted 3, 1, 3, 1 and so on from the left: 3 × 23 + 19 = 88, and 2
    // brings that to the next multiple of ten, so the last digit must be 2.
    EXPECT_TRUE(DocumentFields::ValidGtin("04607004650642"));
    EXPECT_TRUE(DocumentFields::ValidGtin("01234567890128"));
    EXPECT_TRUE(DocumentFields::ValidGtin("00000000000000"));
    EXPECT_FALSE(DocumentFields::ValidGtin("04607004650643"));
    EXPECT_FALSE(DocumentFields::ValidGtin("4607004650642"));
    EXPECT_FALSE(DocumentFields::ValidGtin("046070046506420"));
    EXPECT_FALSE(DocumentFields::ValidGtin("0460700465064 "));
    // Has 14 characters, but one is an Arabic-Indic digit; only ASCII digits count.
    EXPECT_FALSE(DocumentFields::ValidGtin("046070046506٤2"));
}

TEST(DocumentFieldsValidation, ReportsTheFirstBrokenRule)
{
    // Returns a change that renames the first variable. The text is captured by value, because the
    // change runs later, when the argument is gone.
    const auto name = [](std::string text) {
        return [text](Json& variables) { variables[0]["name"] = text; };
    };
    const auto set = [](std::size_t item, const char* key, Json value) {
        return [=](Json& variables) { variables[item][key] = value; };
    };
    struct Case {
        const char* title;
        std::function<void(Json&)> change;
        const char* expected;
    };
    const std::string emoji = "\xF0\x9F\x98\x80";
    std::string twentyEmoji;
    for (int i = 0; i < 20; ++i) {
        // Each emoji is four UTF-8 bytes but two UTF-16 units, so twenty of them are exactly the
        // 40 units a name may have, and one more makes 42.
        twentyEmoji += emoji;
    }
    // The rows fix the order of the checks as well as the rules: the kind comes first, then the
    // set of keys, the id, and later the kind's own values. A row that breaks two rules must
    // report the earlier one.
    const std::vector<Case> cases = {
        {"valid", [](Json&) {}, "ok"},
        {"item not object", [](Json& v) { v.push_back("x"); }, "INVALID_DOCUMENT: variables.field"},
        {"kind missing", [](Json& v) { v[0].erase("kind"); }, "MISSING_STRING: kind"},
        {"kind number", set(0, "kind", 5), "INVALID_STRING: kind"},
        {"kind unknown", set(0, "kind", "date"), "INVALID_DOCUMENT: variables.kind"},
        {"extra key", set(0, "gtin", Gtin), "INVALID_DOCUMENT: variables.keys"},
        {"missing key", [](Json& v) { v[3].erase("digits"); }, "INVALID_DOCUMENT: variables.keys"},
        {"null value", set(4, "sample", nullptr), "INVALID_DOCUMENT: variables.keys"},
        {"remark string", set(5, "remark", "да"), "INVALID_DOCUMENT: variables.keys"},
        {"requiredMatrix null", set(5, "requiredMatrix", nullptr), "INVALID_DOCUMENT: variables.keys"},
        {"requiredMatrix true", set(5, "requiredMatrix", true), "ok"},
        {"flag on another kind", set(3, "remark", true), "INVALID_DOCUMENT: variables.keys"},
        {"id not guid", set(0, "id", "{11111111-1111-4111-8111-111111111111}"), "INVALID_DOCUMENT: variables.id"},
        {"id number", set(0, "id", 1), "INVALID_DOCUMENT: variables.id"},
        {"id repeated", set(1, "id", "11111111-1111-4111-8111-111111111111"), "INVALID_DOCUMENT: variables.id"},
        {"ids differ in case",
            [](Json& v) {
                // Ids are compared as text, so the same digits in another case do not count as a
                // repeat.
                v[0]["id"] = "aaaaaaaa-1111-4111-8111-111111111111";
                v[1]["id"] = "AAAAAAAA-1111-4111-8111-111111111111";
            },
            "ok"},
        {"name leading blank", name(" Дата"), "INVALID_DOCUMENT: variables.name"},
        {"name trailing no-break space", name(std::string("Дата") + Nbsp), "INVALID_DOCUMENT: variables.name"},
        {"name inner blank", name("Дата печати"), "ok"},
        {"name brace", name("Да{та"), "INVALID_DOCUMENT: variables.name"},
        {"name closing brace", name("Дата}"), "INVALID_DOCUMENT: variables.name"},
        {"name control", name("Да\xC2\x85та"), "INVALID_DOCUMENT: variables.name"},
        {"name empty", name(""), "INVALID_DOCUMENT: variables.name"},
        {"name 40", name(std::string(40, 'x')), "ok"},
        {"name 41", name(std::string(41, 'x')), "INVALID_DOCUMENT: variables.name"},
        {"name 40 units of pairs", name(twentyEmoji), "ok"},
        {"name 42 units of pairs", name(twentyEmoji + emoji), "INVALID_DOCUMENT: variables.name"},
        {"name repeated", set(1, "name", "Дата"), "INVALID_DOCUMENT: variables.name"},
        {"names differ in case", set(1, "name", "дата"), "ok"},
        {"name number", set(0, "name", 3), "INVALID_DOCUMENT: variables.name"},
        {"start top", set(3, "start", 999'999'999'999), "ok"},
        {"start above", set(3, "start", 1'000'000'000'000), "INVALID_DOCUMENT: variables.start"},
        {"start negative", set(3, "start", -1), "INVALID_DOCUMENT: variables.start"},
        {"start fraction", set(3, "start", 1.5), "INVALID_DOCUMENT: variables.start"},
        {"start text", set(3, "start", "1"), "INVALID_DOCUMENT: variables.start"},
        {"start whole float", set(3, "start", 2.0), "ok"},
        {"step zero", set(3, "step", 0), "INVALID_DOCUMENT: variables.step"},
        {"step top", set(3, "step", 1'000'000), "ok"},
        {"step above", set(3, "step", 1'000'001), "INVALID_DOCUMENT: variables.step"},
        {"digits 12", set(3, "digits", 12), "ok"},
        {"digits 13", set(3, "digits", 13), "INVALID_DOCUMENT: variables.digits"},
        {"gtin check digit", set(5, "gtin", "04607004650643"), "INVALID_DOCUMENT: variables.gtin"},
        {"gtin number", set(5, "gtin", 4607004650642), "INVALID_DOCUMENT: variables.gtin"},
        {"column empty", set(4, "column", ""), "INVALID_DOCUMENT: variables.column"},
        {"column 256", set(4, "column", std::string(256, 'c')), "ok"},
        {"column 257", set(4, "column", std::string(257, 'c')), "INVALID_DOCUMENT: variables.column"},
        {"column tab", set(4, "column", "a\tb"), "INVALID_DOCUMENT: variables.column"},
        {"sample 1024", set(4, "sample", std::string(1024, 's')), "ok"},
        {"sample 1025", set(4, "sample", std::string(1025, 's')), "INVALID_DOCUMENT: variables.sample"},
        {"sample empty", set(4, "sample", ""), "ok"},
        {"format other", set(0, "format", "dd/MM/yyyy"), "INVALID_DOCUMENT: variables.format"},
        {"time with date format", set(1, "format", "dd.MM.yyyy"), "INVALID_DOCUMENT: variables.format"},
        {"unit unknown", set(2, "offsetUnit", "weeks"), "INVALID_DOCUMENT: variables.offsetUnit"},
        {"unit before amount",
            [](Json& v) {
                // The unit is checked first because it decides how large the amount may be.
                v[2]["offsetUnit"] = "weeks";
                v[2]["offsetAmount"] = -1;
            },
            "INVALID_DOCUMENT: variables.offsetUnit"},
        {"months top", set(2, "offsetAmount", 1200), "ok"},
        {"months above", set(2, "offsetAmount", 1201), "INVALID_DOCUMENT: variables.offsetAmount"},
        {"years above",
            [](Json& v) {
                // 101 would be fine in months, where the bound is 1200, so the bound has to follow
                // the unit.
                v[2]["offsetUnit"] = "years";
                v[2]["offsetAmount"] = 101;
            },
            "INVALID_DOCUMENT: variables.offsetAmount"},
        {"days top",
            [](Json& v) {
                v[2]["offsetUnit"] = "days";
                v[2]["offsetAmount"] = 36'500;
            },
            "ok"},
        {"id before own keys",
            [](Json& v) {
                // Checks shared by all kinds come before those of the kind's own keys, so the id
                // is reported and not the start.
                v[3]["id"] = "x";
                v[3]["start"] = -1;
            },
            "INVALID_DOCUMENT: variables.id"},
    };
    for (const auto& [title, change, expected] : cases) {
        SCOPED_TRACE(title);
        // A fresh label for each row, so that changes do not add up.
        Json document = LabelWithVariables();
        // Only the variables change. Renaming one leaves its token in the elements without a
        // variable, and such a label still validates.
        change(document["variables"]);
        EXPECT_EQ(FieldsOutcome(document), expected);
    }
}

TEST(DocumentFieldsValidation, HoldsAtMost64Variables)
{
    Json document = {{"variables", Json::array()}};
    // Ids and names must all differ here, since a repeat would be reported before the size limit
    // could be tested.
    for (int i = 0; i < 64; ++i) {
        document["variables"].push_back(
            {{"id", TestSupport::Guid(i)}, {"name", "p" + std::to_string(i)}, {"kind", "printDate"}, {"format", "dd.MM.yy"}});
    }
    EXPECT_EQ(FieldsOutcome(document), "ok");
    // The 65th item repeats an id and a name, yet the fault is the array's: the size is checked
    // before the items.
    document["variables"].push_back(document["variables"][0]);
    EXPECT_EQ(FieldsOutcome(document), "INVALID_DOCUMENT: variables.array");
    EXPECT_EQ(FieldsOutcome({{"variables", Json::object()}}), "INVALID_DOCUMENT: variables.array");
    // Null counts as having no variables, while an object in their place is a fault.
    EXPECT_EQ(FieldsOutcome({{"variables", nullptr}}), "ok");
    EXPECT_EQ(FieldsOutcome(Json::object()), "ok");
}

TEST(DocumentFieldsResolve, ReturnsTheSameDocumentWhenNothingIsToBeDone)
{
    const auto document = Share(Json::parse(R"({"elements": [{"kind": "text", "text": "{n}"}]})"));
    // Compares pointers, not contents. The text holds a token, but with no variables there is
    // nothing to fill.
    EXPECT_EQ(DocumentFields::Resolve(document, At(2024, 1, 1)), document);
    const auto empty = Share(Json::parse(R"({"variables": [], "elements": []})"));
    EXPECT_EQ(DocumentFields::Resolve(empty, At(2024, 1, 1)), empty);
}

TEST(DocumentFieldsResolve, FillsEveryFillableValueOfACopy)
{
    const auto document = Share(LabelWithVariables());
    int asked = 0;
    // The callback is asked for the number of the counter only, and once. Its 13 replaces the
    // start of 7 and is padded to four digits.
    const auto resolved = DocumentFields::Resolve(document, At(2024, 1, 31, 9, 5), [&](const Json& variable) {
        ++asked;
        EXPECT_EQ(variable["name"], "№");
        return std::int64_t{13};
    });
    ASSERT_NE(resolved, document);
    EXPECT_EQ(asked, 1);
    // The best-before date is one month after 31 January, which falls on the last day of February.
    EXPECT_EQ(SlotValue(*resolved, 0), "31.01.2024 09:05 до 29 февраля 2024");
    EXPECT_EQ(SlotValue(*resolved, 1), "0013/A-1");
    EXPECT_EQ(SlotValue(*resolved, 2), DocumentFields::HonestSample(Gtin));
    EXPECT_EQ((*resolved)["elements"][3]["text"], "{Дата}");
    // Resolving fills the elements but keeps the variables; only fixing removes them.
    EXPECT_EQ((*resolved)["variables"], (*document)["variables"]);
    EXPECT_EQ(SlotValue(*document, 1), "{№}/{Артикул}");

    const auto plain = DocumentFields::Resolve(document, At(2024, 1, 31));
    EXPECT_EQ(SlotValue(*plain, 1), "0007/A-1");
}

// Resolve as it is defined: the whole label copied, every fillable value filled, markers unsealed.
Json ResolvedByDefinition(const Json& document, Time time)
{
    Json copy = document;
    if (DocumentFields::Has(document)) {
        DocumentFields::FillAll(copy, DocumentFields::Values(document, time));
    }
    // Unsealing has to come after filling. Done earlier, it would turn sealed braces back into
    // tokens, and a table cell reading {Дата} would be replaced by the date.
    if (DocumentFields::Marked(document)) {
        for (Json& element : copy["elements"]) {
            if (const auto slot = DocumentFields::Slot(element); slot && element[std::string(*slot)].is_string()) {
                element[std::string(*slot)] = Orvane::Core::FieldTokens::Unseal(element[std::string(*slot)].get<std::string>());
            }
        }
    }
    return copy;
}

TEST(DocumentFieldsResolve, CopiesOnlyALabelWhoseValuesShowOtherwise)
{
    const Json dated = LabelWithVariables()["variables"][0];
    // A template without any used variable: {Чужое} names nothing and must stay, and the rectangle
    // has no slot.
    const Json withoutTokens = Json::parse(R"({"variables": [], "elements": [
        {"id": "t", "kind": "text", "text": "Т1"}, {"id": "b", "kind": "ean13", "barcodeValue": "4600000000008"},
        {"id": "g", "kind": "text", "text": "{Чужое}", "groupID": "g1"}, {"id": "r", "kind": "rectangle"}]})");
    struct Case {
        const char* name;
        Json document;
        bool copied;
    };
    std::vector<Case> cases {
        {"variables no element shows", withoutTokens, false},
        {"a token in a barcode", withoutTokens, true},
        {"a token in a grouped text", withoutTokens, true},
        {"a table cell's braces sealed", withoutTokens, true},
        {"every kind in texts and barcodes", LabelWithVariables(), true},
    };
    // The changes below go by position in the list of cases, so the order of the two must be kept
    // in step. Case 0 gets a variable that no element uses, which is not reason enough for a copy.
    cases[0].document["variables"].push_back(dated);
    cases[1].document["variables"].push_back(dated);
    cases[1].document["elements"][1]["barcodeValue"] = "46{Дата}";
    cases[2].document["variables"].push_back(dated);
    cases[2].document["elements"][2]["text"] = "до {Дата}";
    // This case has no variables, so the markers alone force the copy. Both halves then read
    // {Дата}: the first unsealed, the second never filled.
    cases[3].document["elements"][0]["text"] = Orvane::Core::FieldTokens::Seal("{Дата}") + " {Дата}";
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto document = Share(row.document);
        // Start serves as the numbering callback, which gives each counter its own start. That is
        // also what Values uses without a callback, so the two results can be compared.
        const auto resolved = DocumentFields::Resolve(document, At(2024, 1, 31, 9, 5), DocumentFields::Start);
        EXPECT_EQ(resolved != document, row.copied);
        EXPECT_EQ(*resolved, ResolvedByDefinition(row.document, At(2024, 1, 31, 9, 5)));
        // The source must stay untouched, since other holders may share it.
        EXPECT_EQ(*document, row.document);
    }
}

TEST(DocumentFieldsResolve, RefusesTwoVariablesOfOneName)
{
    Json document = LabelWithVariables();
    document["variables"][1]["name"] = "Дата";
    // Values are looked up by name, so two variables of one name could not both be kept. Values
    // refuses this itself, without relying on Validate.
    EXPECT_THROW(DocumentFields::Values(document, At(2024, 1, 1)), Tamsel::TamselError);
}

TEST(DocumentFieldsPrint, NeverPrintsTheSampleMarkingCode)
{
    const auto document = Share(LabelWithVariables());
    try {
        // Resolve would fill the sample code here; printing stops instead, because element 2 still
        // shows a marking code that was never fixed.
        DocumentFields::ResolveForPrint(document, At(2024, 1, 1));
        FAIL() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "HONEST_SIGN_UNFIXED");
        EXPECT_NE(error.Field().find("«Код»"), std::string::npos);
    }

    const std::string code = std::string("0104607004650642215Mq7T") + Gs + "93dGVz";
    // Codes are assigned by variable id, not by name. Fixing writes the code into the element and
    // removes the variable, so the print check finds nothing left to refuse.
    const auto fixed = DocumentFields::FixHonest(document, {{"66666666-6666-4666-8666-666666666666", code}});
    const auto printed = DocumentFields::ResolveForPrint(fixed, At(2024, 1, 1));
    EXPECT_EQ(SlotValue(*printed, 2), code);
    EXPECT_EQ(SlotValue(*printed, 1), "0007/A-1");
}

TEST(DocumentFieldsPrint, AcceptsAnUnusedMarkingCodeVariable)
{
    Json document = LabelWithVariables();
    // Removes the only element that shows the marking code. The sample cannot reach the label now,
    // so the unfixed variable does not stop printing.
    document["elements"].erase(2);
    const auto printed = DocumentFields::ResolveForPrint(Share(document), At(2024, 1, 1));
    EXPECT_EQ(SlotValue(*printed, 1), "0007/A-1");
}

TEST(DocumentFieldsFix, StoresFixedBracesAsMarkersThatNeverFormATokenAgain)
{
    Json source = LabelWithVariables();
    source["elements"][1]["barcodeValue"] = "{Артикул} {Дата}";
    const auto document = Share(source);
    // SKU is the second header, so the field takes the second cell, whose text happens to look
    // like the token of the date variable.
    const auto fixed = DocumentFields::FixColumns(document, std::vector<std::string>{"Имя", "SKU"},
        std::vector<std::string>{"x", "{Дата}"});
    // The cell's braces are stored as U+FDD0 and U+FDD1, while the label's own {Дата} keeps its
    // braces. This is how the two stay distinct until the date is filled.
    EXPECT_EQ(SlotValue(*fixed, 1), "\xEF\xB7\x90"
                                    "Дата\xEF\xB7\x91 {Дата}");
    EXPECT_TRUE(DocumentFields::Marked(*fixed));
    EXPECT_EQ(DocumentFields::List(*fixed).size(), 5u);
    EXPECT_FALSE(DocumentFields::Uses(*fixed, "Артикул"));

    const auto resolved = DocumentFields::Resolve(fixed, At(2024, 6, 1));
    // The real token becomes the date first, and only then do the markers turn back into braces.
    EXPECT_EQ(SlotValue(*resolved, 1), "{Дата} 01.06.2024");
}

TEST(DocumentFieldsFix, UnsealsMarkersOfADocumentWithoutVariables)
{
    // The raw string leaves the escapes to the JSON parser, which turns them into the two marker
    // characters.
    const auto document = Share(Json::parse(R"({"elements": [{"kind": "qr", "barcodeValue": "\ufdd0x\ufdd1"}]})"));
    const auto resolved = DocumentFields::Resolve(document, At(2024, 1, 1));
    ASSERT_NE(resolved, document);
    EXPECT_EQ(SlotValue(*resolved, 0), "{x}");
}

TEST(DocumentFieldsFix, RemovesFixedVariablesAndTheEmptyArray)
{
    const auto document = Share(LabelWithVariables());
    // No value for any variable means nothing is fixed, and the same pointer comes back.
    EXPECT_EQ(DocumentFields::Fix(document, [](const Json&) { return std::nullopt; }), document);

    const auto dated = DocumentFields::FixDates(document, At(2024, 1, 31, 18, 45));
    EXPECT_EQ(SlotValue(*dated, 0), "31.01.2024 18:45 до 29 февраля 2024");
    // The print date, the print time and the best-before date are gone; the counter, the column
    // and the marking code remain.
    EXPECT_EQ(DocumentFields::List(*dated).size(), 3u);
    EXPECT_EQ((*dated)["elements"][3]["text"], "{Дата}");

    // Numbers are matched by variable id, and 99 is padded to the counter's four digits. The
    // column token stays because its variable has not been fixed yet.
    const auto counted = DocumentFields::FixCounters(dated, {{"44444444-4444-4444-8444-444444444444", 99}});
    EXPECT_EQ(SlotValue(*counted, 1), "0099/{Артикул}");
    // A counter missing from the map is still fixed, at its start.
    const auto started = DocumentFields::FixCounters(dated, {});
    EXPECT_EQ(SlotValue(*started, 1), "0007/{Артикул}");

    const auto all =
        DocumentFields::Fix(document, [](const Json& variable) { return variable["kind"].get<std::string>(); });
    // Once the last variable is fixed the member itself goes, rather than staying as an empty
    // array.
    EXPECT_FALSE(all->contains("variables"));
    EXPECT_EQ(SlotValue(*all, 1), "counter/column");
    EXPECT_EQ(DocumentFields::List(*document).size(), 6u);

    // Unlike a counter, a marking code has no value to fall back on: without an entry for its id
    // it stays unfixed and nothing is copied.
    const auto untouched = DocumentFields::FixHonest(document, {{"unknown", "x"}});
    EXPECT_EQ(untouched, document);
}

TEST(DocumentFieldsFix, ColumnsComeFromTheRowOrFailByName)
{
    const auto document = Share(LabelWithVariables());
    const std::vector<std::string> headers = {"Имя", "SKU"};
    // The row ends before the SKU column, and the missing cell counts as empty text, so only the
    // slash remains after the counter token.
    const auto shortRow = DocumentFields::FixColumns(document, headers, std::vector<std::string>{"x"});
    EXPECT_EQ(SlotValue(*shortRow, 1), "{№}/");
    try {
        // Headers are matched with their case, so "sku" does not serve for "SKU". A missing header
        // is an error, whereas a missing cell is not.
        DocumentFields::FixColumns(document, std::vector<std::string>{"Имя", "sku"}, std::vector<std::string>{});
        FAIL() << "no failure";
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_EQ(std::string(error.what()), "В таблице нет столбца «SKU» для поля «Артикул»");
    }
}

TEST(DocumentFieldsFix, ColumnsFixedInPlaceGiveWhatTheCopyGives)
{
    const Json source = LabelWithVariables();
    const std::vector<std::string> headers = {"Имя", "SKU"};
    // The braces in the cell make both ways go through sealing as well as filling.
    const std::vector<std::string> row = {"x", "{A-7}"};
    Json inPlace = source;
    DocumentFields::FixColumnsIn(inPlace, headers, row);
    // Compares whole documents, so the removal of the fixed variable has to match too.
    EXPECT_EQ(inPlace, *DocumentFields::FixColumns(Share(source), headers, row));
    EXPECT_NE(inPlace, source);
    // A document without column fields is left as it is.
    Json none = Json::parse(R"({"elements": [{"kind": "text", "text": "{SKU}"}]})");
    DocumentFields::FixColumnsIn(none, headers, row);
    EXPECT_EQ(none, Json::parse(R"({"elements": [{"kind": "text", "text": "{SKU}"}]})"));
}

TEST(DocumentFieldsMarks, KeepsTheMatrixMarkAfterTheLastUserWentAway)
{
    const Json earlier = LabelWithVariables();
    struct Case {
        const char* title;
        std::function<void(Json& earlierCopy, Json& changed)> change;
        bool marked;
    };
    // The mark is expected when the earlier label used or had already marked the variable and the
    // changed label no longer uses it. The variable is matched by id: after a rename it is still
    // the same one, although the token {Код} no longer reaches it.
    const std::vector<Case> cases = {
        {"earlier used it", [](Json&, Json& changed) { changed["elements"].erase(2); }, true},
        {"still used", [](Json&, Json&) {}, false},
        {"earlier marked, used by neither",
            [](Json& before, Json& changed) {
                // Neither label uses the variable, but the earlier mark has to be carried over, or
                // it would be lost with the next change.
                before["elements"].erase(2);
                before["variables"][5]["requiredMatrix"] = true;
                changed["elements"].erase(2);
            },
            true},
        {"used by neither",
            [](Json& before, Json& changed) {
                before["elements"].erase(2);
                changed["elements"].erase(2);
            },
            false},
        {"renamed away from its user",
            [](Json&, Json& changed) { changed["variables"][5]["name"] = "Маркировка"; },
            true},
        {"new variable",
            [](Json&, Json& changed) {
                // With a new id there is no earlier variable to inherit from, even though the name
                // is the same.
                changed["variables"][5]["id"] = "77777777-7777-4777-8777-777777777777";
                changed["elements"].erase(2);
            },
            false},
    };
    for (const auto& [title, change, marked] : cases) {
        SCOPED_TRACE(title);
        Json before = earlier;
        Json changed = earlier;
        change(before, changed);
        // Copied before the call, so any change other than the mark makes the comparison fail.
        Json expected = changed;
        DocumentFields::PreserveMarkPlacement(before, changed);
        if (marked) {
            expected["variables"][5]["requiredMatrix"] = true;
        }
        EXPECT_EQ(changed, expected);
    }
}

}
