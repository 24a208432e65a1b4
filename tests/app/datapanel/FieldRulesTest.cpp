// The rules behind the field dialogs and "Вставить" without windows: the dialogs' candidates and
// messages, the insert menu, where a token goes, a field's rename and removal across the label,
// the summaries and the sample time.
#include "datapanel/settings/FieldCandidates.h"
#include "datapanel/settings/FieldInsertion.h"
#include "datapanel/settings/FieldSampleTime.h"
#include "datapanel/settings/FieldTexts.h"

#include "appcore/fields/FieldMaking.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace FieldRulesTests {

using Orvane::Core::Json;
using namespace Tamsel;

// Supplies the source field for the date dialog cases. A fresh bestBefore field already carries a
// term of 12 months, as the summary test further down shows, so a case that expects another term
// proves that the input was applied.
Json BestBefore()
{
    return FieldMaking::NewField("bestBefore", "Годен до");
}

// Each row passes one set of inputs to FieldCandidates::Date and expects the key of the input at
// fault with its message, or neither when the inputs are accepted. The "braces" row breaks two
// rules at once, a bad name and 101 years, and expects "name", which fixes the order: the name is
// checked before the term.
TEST(FieldCandidatesTest, TheDateDialogRefusesBadNamesAndTermsWithTheFirstFailingRule)
{
    // The upper limit of the term depends on the unit: 36500 days, 1200 months or 100 years. The
    // pairs 100/101 and 36500/36501 show that the limit itself is still accepted. Only plain ASCII
    // digits count, so a sign, a space or another script's digit is refused, and a number too long
    // for 64 bits gets the ordinary range message instead of wrapping round.
    const struct {
        const char* name;
        DateFieldInput input;
        std::optional<std::string> key;
        std::optional<std::string> message;
    } cases[] = {
        {"valid", {"Годен до", "dd.MM.yyyy", "12", "months"}, std::nullopt, std::nullopt},
        {"101 years", {"Годен до", "dd.MM.yyyy", "101", "years"}, "amount", "Срок: целое число от 0 до 100."},
        {"100 years", {"Годен до", "dd.MM.yyyy", "100", "years"}, std::nullopt, std::nullopt},
        {"36 500 days", {"Годен до", "dd.MM.yyyy", "36500", "days"}, std::nullopt, std::nullopt},
        {"36 501 days", {"Годен до", "dd.MM.yyyy", "36501", "days"}, "amount", "Срок: целое число от 0 до 36500."},
        {"1 201 months", {"Годен до", "dd.MM.yyyy", "1201", "months"}, "amount", "Срок: целое число от 0 до 1200."},
        {"zero", {"Годен до", "dd.MM.yyyy", "0", "days"}, std::nullopt, std::nullopt},
        {"plus sign", {"Годен до", "dd.MM.yyyy", "+5", "days"}, "amount", "Срок: целое число от 0 до 36500."},
        {"minus sign", {"Годен до", "dd.MM.yyyy", "-5", "days"}, "amount", "Срок: целое число от 0 до 36500."},
        {"space", {"Годен до", "dd.MM.yyyy", " 5", "days"}, "amount", "Срок: целое число от 0 до 36500."},
        {"Arabic-Indic digit", {"Годен до", "dd.MM.yyyy", "\u0663", "days"}, "amount", "Срок: целое число от 0 до 36500."},
        {"more digits than 64 bits", {"Годен до", "dd.MM.yyyy", "99999999999999999999", "days"}, "amount",
            "Срок: целое число от 0 до 36500."},
        {"empty", {"Годен до", "dd.MM.yyyy", "", "days"}, "amount", "Срок: целое число от 0 до 36500."},
        {"braces", {"Годен {до}", "dd.MM.yyyy", "101", "years"}, "name", FieldCandidates::NameMessage},
        {"surrounding space", {" Годен до", "dd.MM.yyyy", "1", "days"}, "name", FieldCandidates::NameMessage},
        {"control character", {"Годен\tдо", "dd.MM.yyyy", "1", "days"}, "name", FieldCandidates::NameMessage},
        {"41 characters", {std::string(41, 'x'), "dd.MM.yyyy", "1", "days"}, "name", FieldCandidates::NameMessage},
        {"40 characters", {std::string(40, 'x'), "dd.MM.yyyy", "1", "days"}, std::nullopt, std::nullopt},
        {"empty name", {"", "dd.MM.yyyy", "1", "days"}, "name", FieldCandidates::NameMessage},
        {"taken name", {"Дата печати", "dd.MM.yyyy", "1", "days"}, "name", FieldCandidates::NameTakenMessage},
        {"other case is free", {"дата печати", "dd.MM.yyyy", "1", "days"}, std::nullopt, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The last argument lists the names already taken. The comparison is exact, so "дата
        // печати" passes although "Дата печати" is in the list.
        const FieldCandidate candidate = FieldCandidates::Date(BestBefore(), row.input, {"Дата печати"});
        EXPECT_EQ(candidate.Key, row.key);
        EXPECT_EQ(candidate.Message, row.message);
        // These two hold for refused rows as well: the candidate keeps the name and unit as typed,
        // for example "Годен {до}", even when Key reports a failure.
        EXPECT_EQ(candidate.Field["name"], row.input.Name);
        EXPECT_EQ(candidate.Field["offsetUnit"], row.input.Unit);
    }
}

TEST(FieldCandidatesTest, ADateCandidateCarriesTheInputsAndATermOnlyForBestBefore)
{
    // The source is kept in a variable so that the candidate's id can be compared with the very
    // field it was made from; an edit must not give the field a new identity.
    const Json source = BestBefore();
    const FieldCandidate good = FieldCandidates::Date(source, {"Срок", "dd.MM.yy", "3", "years"}, {});
    ASSERT_TRUE(good.Valid());
    EXPECT_EQ(good.Field["id"], source["id"]);
    EXPECT_EQ(good.Field["kind"], "bestBefore");
    EXPECT_EQ(good.Field["format"], "dd.MM.yy");
    EXPECT_EQ(good.Field["offsetAmount"], 3);
    EXPECT_EQ(good.Field["offsetUnit"], "years");

    // A refused term is stored as 0, not as the 3 that a lenient parser would read from "+3". The
    // candidate still has a numeric offsetAmount, so code reading its Field must look at Valid()
    // to tell this 0 from a typed zero.
    const FieldCandidate bad = FieldCandidates::Date(BestBefore(), {"Срок", "dd.MM.yy", "+3", "years"}, {});
    EXPECT_EQ(bad.Field["offsetAmount"], 0);

    // For a kind without a term the amount is not checked at all: "garbage" passes, and neither
    // offset key is written to the field.
    const Json time = FieldMaking::NewField("printTime", "Время печати");
    const FieldCandidate printed = FieldCandidates::Date(time, {"Время", "HH:mm", "garbage", "days"}, {});
    EXPECT_TRUE(printed.Valid());
    EXPECT_FALSE(printed.Field.contains("offsetAmount"));
    EXPECT_FALSE(printed.Field.contains("offsetUnit"));
}

// The rows pin both the limits and the order of the checks. "name before column" has a bad name,
// an empty column and an oversized sample together, and only the name is reported.
TEST(FieldCandidatesTest, TheColumnDialogLimitsTheColumnAndTheSample)
{
    const Json column = FieldMaking::NewField("column", "Столбец");
    // Lengths are counted in characters, not bytes: 1024 letters "ж" take 2048 bytes in UTF-8 and
    // are still accepted. In "Це\x01на" the hex escape ends before "н" because that is no hex
    // digit; a Latin letter from a to f there would be swallowed into the escape.
    const struct {
        const char* name;
        ColumnFieldInput input;
        std::optional<std::string> key;
    } cases[] = {
        {"valid", {"Цена", "Цена", "99"}, std::nullopt},
        {"column of 256", {"Цена", std::string(256, 'c'), ""}, std::nullopt},
        {"column of 257", {"Цена", std::string(257, 'c'), ""}, "column"},
        {"empty column", {"Цена", "", ""}, "column"},
        {"blank column", {"Цена", "   ", ""}, "column"},
        {"control character in the column", {"Цена", "Це\x01на", ""}, "column"},
        {"sample of 1024", {"Цена", "Цена", std::string(1024, 's')}, std::nullopt},
        {"sample of 1025", {"Цена", "Цена", std::string(1025, 's')}, "sample"},
        {"1024 Cyrillic letters", {"Цена", "Цена", [] { std::string s; for (int i = 0; i < 1024; ++i) s += "ж"; return s; }()}, std::nullopt},
        {"name before column", {"{Цена}", "", std::string(2000, 's')}, "name"},
        {"taken name", {"Артикул", "Цена", ""}, "name"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const FieldCandidate candidate = FieldCandidates::Column(column, row.input, {"Артикул"});
        EXPECT_EQ(candidate.Key, row.key);
    }
    // The column name is trimmed before it is stored, while the sample keeps its spaces, since
    // they are part of the value shown. This is also why a column of three spaces counts as empty
    // above.
    const FieldCandidate trimmed = FieldCandidates::Column(column, {"Цена", "  Цена  ", " 9 "}, {});
    EXPECT_EQ(trimmed.Field["column"], "Цена");
    EXPECT_EQ(trimmed.Field["sample"], " 9 ");
    EXPECT_EQ(FieldCandidates::Column(column, {"x", "x", std::string(1025, 's')}, {}).Message,
        std::optional<std::string>(FieldCandidates::SampleMessage));
}

// With a valid caret the token goes in exactly there and no space is added. Without one it is
// appended, and a space separates it only if the text is not empty and does not already end in a
// space or line break.
TEST(FieldInsertionTest, ATokenGoesToTheCaretElseAfterTheTextWithOneSpace)
{
    // The caret is an offset in UTF-16 units, as Qt counts them, although the text is UTF-8. In
    // "a😀b" the letter takes one unit and the emoji two, so caret 3 falls before "b". Caret 5 in
    // the four-letter "Цена" lies outside the text and is handled as if there were no caret.
    const struct {
        const char* name;
        std::string text;
        std::optional<std::size_t> caret;
        std::string expected;
    } cases[] = {
        {"caret in the middle", "Годен: до", 6, "Годен:{X} до"},
        {"caret at the start", "Цена", 0, "{X}Цена"},
        {"caret at the end", "Цена", 4, "Цена{X}"},
        {"caret past the end", "Цена", 5, "Цена {X}"},
        {"after a letter", "Цена", std::nullopt, "Цена {X}"},
        {"after a space", "Цена ", std::nullopt, "Цена {X}"},
        {"after a line break", "Цена\n", std::nullopt, "Цена\n{X}"},
        {"empty text", "", std::nullopt, "{X}"},
        {"caret in an empty text", "", 0, "{X}"},
        {"caret counts UTF-16 units", "a😀b", 3, "a😀{X}b"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FieldInsertion::TextWithToken(row.text, "{X}", row.caret), row.expected);
    }
}

// The shared document has two fields with fixed ids and five elements. The tests address elements
// by index, so their order matters: 0 is a text with both tokens, 1 a barcode made of a token, 2 a
// barcode with a constant, 3 a text with the same token twice, 4 a rectangle with nothing to fill.
Json Label()
{
    Json counter = FieldMaking::NewField("counter", "Номер");
    counter["id"] = "c1";
    Json date = FieldMaking::NewField("printDate", "Дата");
    date["id"] = "d1";
    return Json {{"id", "doc"}, {"variables", Json::array({counter, date})},
        {"elements", Json::array({
             Json {{"id", "t1"}, {"kind", "text"}, {"text", "№ {Номер} от {Дата}"}},
             Json {{"id", "b1"}, {"kind", "code128"}, {"barcodeValue", "{Номер}"}},
             Json {{"id", "b2"}, {"kind", "code128"}, {"barcodeValue", "4600000000000"}},
             Json {{"id", "t2"}, {"kind", "text"}, {"text", "{Номер}{Номер}"}},
             Json {{"id", "r1"}, {"kind", "rectangle"}},
         })}};
}

// Insert takes the element id, an optional new field to add, the name to put in braces and an
// optional caret. Unlike text, a barcode value gets no separating space, because the space would
// become part of the encoded data.
TEST(FieldInsertionTest, ABarcodeWithATokenGetsTheNewTokenAppendedAndAnyOtherValueIsReplaced)
{
    Json document = Label();
    FieldInsertion::Insert(document, "b1", std::nullopt, "Дата", std::nullopt);
    EXPECT_EQ(document["elements"][1]["barcodeValue"], "{Номер}{Дата}");
    FieldInsertion::Insert(document, "b2", std::nullopt, "Дата", std::nullopt);
    EXPECT_EQ(document["elements"][2]["barcodeValue"], "{Дата}");

    // When a field is passed, it is appended to "variables" in the same call that writes its
    // token, so the label does not end up with a token that no field answers to.
    Json added = FieldMaking::NewField("bestBefore", "Годен до");
    FieldInsertion::Insert(document, "t1", added, "Годен до", 0);
    EXPECT_EQ(document["elements"][0]["text"], "{Годен до}№ {Номер} от {Дата}");
    EXPECT_EQ(document["variables"].size(), 3u);
    EXPECT_EQ(document["variables"][2], added);

    // A label without fields has no "variables" key at all, so the first insertion has to create
    // the array.
    Json empty {{"id", "doc"}, {"elements", Json::array({Json {{"id", "t"}, {"kind", "text"}, {"text", ""}}})}};
    FieldInsertion::Insert(empty, "t", added, "Годен до", std::nullopt);
    EXPECT_EQ(empty["variables"], Json::array({added}));
}

// An id that no element has and an element that holds neither text nor a barcode value are
// reported with the same code.
TEST(FieldInsertionTest, AGoneOrUnfillableTargetIsStaleAndChangesNothingTheEditKeeps)
{
    for (const char* target : {"missing", "r1"}) {
        SCOPED_TRACE(target);
        Json document = Label();
        try {
            FieldInsertion::Insert(document, target, std::nullopt, "Дата", std::nullopt);
            // Reached only when Insert did not throw. Without it the test would pass silently,
            // because the check of the code sits in the catch block.
            ADD_FAILURE() << "no failure";
        } catch (const TamselError& failure) {
            EXPECT_EQ(failure.Code(), "STALE_TEXT");
        }
    }
}

TEST(FieldInsertionTest, ASixtyFifthFieldIsRefusedWithTheLimitText)
{
    // Label() brings two fields, and the loop fills the list up to the limit. The current size
    // goes into each name, "Номер 2", "Номер 3" and so on, which keeps the names distinct.
    Json document = Label();
    while (document["variables"].size() < FieldMaking::FieldLimit) {
        document["variables"].push_back(FieldMaking::NewField("counter", "Номер " + std::to_string(document["variables"].size())));
    }
    // Compared after the refusal: the limit has to be checked before the field or its token is
    // written, otherwise a half-made edit would stay in the document.
    const Json before = document;
    try {
        FieldInsertion::Insert(document, "t1", FieldMaking::NewField("counter", "Лишний"), "Лишний", std::nullopt);
        ADD_FAILURE() << "no refusal";
    } catch (const InvalidDataError& refusal) {
        EXPECT_EQ(refusal.what(), FieldMaking::FieldLimitText());
    }
    EXPECT_EQ(document, before);
    // The limit concerns adding a field, so reusing an existing one works on a full list.
    FieldInsertion::Insert(document, "t1", std::nullopt, "Номер", std::nullopt);
    EXPECT_EQ(document["elements"][0]["text"], "№ {Номер} от {Дата} {Номер}") << "an existing field still goes in";
}

// Entries are pairs of a command and a caption: "use:" with a field's id inserts that field,
// "new:" with a kind makes one.
TEST(FieldInsertionTest, TheMenuOffersTheFieldsThenTheKindsTheLabelMayStillTake)
{
    const Json blank {{"id", "doc"}, {"elements", Json::array()}};
    const std::vector<FieldInsertion::MenuEntry> fresh {{"new:printDate", "Дата печати"},
        {"new:printTime", "Время печати"}, {"new:bestBefore", "Годен до (дата + срок)"}, {"new:counter", "Счётчик"},
        {"new:column", "Столбец таблицы"}};
    // The marking code is offered only when both flags are true; either one alone gives the plain
    // list.
    EXPECT_EQ(FieldInsertion::Menu(blank, false, true), fresh);
    EXPECT_EQ(FieldInsertion::Menu(blank, true, false), fresh);
    std::vector<FieldInsertion::MenuEntry> withCodes = fresh;
    withCodes.emplace_back("new:honestSign", "Код «Честного знака»");
    EXPECT_EQ(FieldInsertion::Menu(blank, true, true), withCodes);

    Json document = Label();
    Json best = FieldMaking::NewField("bestBefore", "Годен до");
    best["id"] = "g1";
    document["variables"].push_back(best);
    // Existing fields come first, in the order of "variables". The label already has a print date,
    // so that kind is no longer offered, while the best-before date and the counter may repeat and
    // change their captions to say so.
    const std::vector<FieldInsertion::MenuEntry> expected {{"use:c1", "Номер"}, {"use:d1", "Дата"}, {"use:g1", "Годен до"},
        {"new:printTime", "Время печати"}, {"new:bestBefore", "Ещё одно поле «Годен до»"},
        {"new:counter", "Ещё один счётчик"}, {"new:column", "Столбец таблицы"}};
    EXPECT_EQ(FieldInsertion::Menu(document, false, true), expected);
}

// Rewrite finds the field by id and takes the old name from the document, so the caller passes
// only the changed field. The tokens refer to fields by name, which is why a rename has to touch
// every text and barcode that uses it, including repeated tokens in one text.
TEST(FieldInsertionTest, ARenameRewritesTheTokenEverywhereAndKeepsTheFieldsPlace)
{
    Json document = Label();
    Json renamed = document["variables"][0];
    renamed["name"] = "Номер партии";
    FieldInsertion::Rewrite(document, "c1", renamed);
    EXPECT_EQ(document["variables"][0], renamed);
    EXPECT_EQ(document["variables"][1]["id"], "d1");
    EXPECT_EQ(document["elements"][0]["text"], "№ {Номер партии} от {Дата}");
    EXPECT_EQ(document["elements"][1]["barcodeValue"], "{Номер партии}");
    EXPECT_EQ(document["elements"][3]["text"], "{Номер партии}{Номер партии}");
    EXPECT_EQ(document["elements"][2]["barcodeValue"], "4600000000000");
}

// Passing no field means removal. Only the token itself is cut out: "№ {Номер} от {Дата}" keeps
// both spaces around the gap, and elements left with an empty value stay on the label.
TEST(FieldInsertionTest, ARemovalTakesTheTokenOutUntrimmedAndTheLastFieldTakesTheKey)
{
    Json document = Label();
    FieldInsertion::Rewrite(document, "c1", std::nullopt);
    EXPECT_EQ(document["variables"].size(), 1u);
    EXPECT_EQ(document["elements"][0]["text"], "№  от {Дата}");
    EXPECT_EQ(document["elements"][1]["barcodeValue"], "");
    EXPECT_EQ(document["elements"][3]["text"], "");
    EXPECT_EQ(document["elements"].size(), 5u);
    // Removing the last field drops the "variables" key instead of leaving an empty array, which
    // is the shape a label without fields has.
    FieldInsertion::Rewrite(document, "d1", std::nullopt);
    EXPECT_FALSE(document.contains("variables"));
    EXPECT_EQ(document["elements"][0]["text"], "№  от ");
}

TEST(FieldTextsTest, UnitWordsAgreeWithTheirNumber)
{
    // Russian takes one form after 1 and 21, another after 2 to 4, and a third after 5 to 20, so
    // 11 gives "дней" although it ends in 1, and 104 gives "года". An unknown unit such as "weeks"
    // falls back to the words for years.
    const struct {
        const char* unit;
        std::int64_t number;
        const char* word;
    } cases[] = {{"days", 1, "день"}, {"days", 3, "дня"}, {"days", 11, "дней"}, {"days", 21, "день"},
        {"months", 2, "месяца"}, {"months", 12, "месяцев"}, {"years", 1, "год"}, {"years", 104, "года"},
        {"years", 5, "лет"}, {"weeks", 1, "год"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.unit) + " " + std::to_string(row.number));
        EXPECT_EQ(FieldTexts::UnitWord(row.unit, row.number), row.word);
    }
}

TEST(FieldTextsTest, SummariesNameTheNextNumberTheColumnOrTheValue)
{
    using namespace std::chrono;
    // A fixed local time keeps the expected strings independent of the day and time zone of the
    // run. Twelve months after 20.12.2026 gives the 20.12.2027 expected below.
    const auto time = local_days {year {2026} / 12 / 20} + hours {9} + minutes {5};
    // Counter numbers and marking-code summaries come from callbacks, so the test needs no store.
    // The counter returns a bare 42, and the padding to "0042" is done by FieldSummary from the
    // field's own settings.
    const FieldTexts::SummarySources sources {.CounterShown = [](const Json&) { return std::int64_t {42}; },
        .HonestSummary = [](const Json&) { return std::string("GTIN 046"); }};
    // The field's name and its column differ on purpose: the summary must show the column, not the
    // name.
    Json column = FieldMaking::NewField("column", "Цена");
    column["column"] = "Цена, ₽";
    EXPECT_EQ(FieldTexts::FieldSummary(FieldMaking::NewField("counter", "Номер"), time, sources), "следующий 0042");
    EXPECT_EQ(FieldTexts::FieldSummary(column, time, sources), "столбец «Цена, ₽»");
    EXPECT_EQ(FieldTexts::FieldSummary(FieldMaking::NewField("honestSign", "Код"), time, sources), "GTIN 046");
    EXPECT_EQ(FieldTexts::FieldSummary(FieldMaking::NewField("printTime", "Время"), time, sources), "09:05");
    EXPECT_EQ(FieldTexts::FieldSummary(FieldMaking::NewField("bestBefore", "Годен"), time, sources),
        "+12 месяцев · 20.12.2027");
}

TEST(FieldSampleTimeTest, TheTimeIsTakenAgainOnlyForAnotherLabelOrChange)
{
    // Each call of the clock returns a later second and raises the count, so a repeated reading
    // shows up both as another value and in the number. The lambda holds a reference, so the
    // counter must outlive the sample.
    int taken = 0;
    FieldSampleTime sample([&taken] {
        return Orvane::Core::DocumentFields::Time {std::chrono::seconds {++taken}};
    });
    const auto first = sample.Now("a", 1);
    EXPECT_EQ(sample.Now("a", 1), first);
    EXPECT_EQ(taken, 1);
    EXPECT_NE(sample.Now("a", 2), first);
    // The same change number under another label still takes a new time, and so does having no
    // label. With ("a", 1) and ("a", 2) before them, that makes four readings.
    sample.Now("b", 2);
    sample.Now(std::nullopt, 0);
    EXPECT_EQ(taken, 4);
}

}
