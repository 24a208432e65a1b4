// The object clipboard: its bytes, what decoding refuses, and pastes planned into a document and
// made through the engine.
#include "EditorTestLabels.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "core/text/Utf16.h"
#include "editor/ObjectClipboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Named, not anonymous: the test program is compiled in batches.
namespace EditorTests::ObjectClipboardTests {

using Tamsel::ObjectClipboard;

// Exercises ObjectClipboard from bytes to pasted elements: encoding, the refusals of decoding,
// planning into a target document and pasting through an engine. Counter, WithVariables and
// Content build labels and clipboard bytes by hand, so decoding can be given malformed content.
// Plan adds the variables it needs to the document passed in and returns the elements to paste;
// Paste does the work on an engine as one undo step. Much turns on names in braces: a variable
// travels, is reused or is renamed according to the tokens found in the elements.
Json Counter(const std::string& name, const std::string& id, double start = 1)
{
    return {{"id", id}, {"name", name}, {"kind", "counter"}, {"start", start}, {"step", 1}, {"digits", 3}};
}

Json WithVariables(Json label, std::vector<Json> variables)
{
    label["variables"] = std::move(variables);
    return label;
}

// The version and the variables are set independently, so a version can be paired with the wrong
// number of keys: three without variables, four with them.
std::string Content(const Json& elements, int version = 1, const Json* variables = nullptr)
{
    Json content = {{"format", ObjectClipboard::Format}, {"version", version}, {"elements", elements}};
    if (variables) {
        content["variables"] = *variables;
    }
    return content.dump();
}

// An empty string means the action did not throw, which is how the rows for accepted bytes are
// written. Catching std::exception lets one table compare messages from different exception types.
std::string Failure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

TEST(ObjectClipboard, EncodesCompactlyWithTheVariablesTheElementsUse)
{
    // {D} is a token and the unclosed {E is not, so D alone goes along and E stays behind.
    const Json source = WithVariables(Label(58, 40, {Text(1, 2, 2, 20, 8, "«{D}» и {E")}),
        {Counter("D", "d0000000-0000-4000-8000-000000000000"), Counter("E", "e0000000-0000-4000-8000-000000000000")});
    const std::vector<Json> elements {source["elements"][0]};
    const std::string bytes = ObjectClipboard::Encode(elements, &source);
    EXPECT_TRUE(bytes.starts_with(R"({"format":"application/x-orvane-elements\u002Bjson","version":2,"elements":[{)"));
    EXPECT_NE(bytes.find(R"(\u00AB{D}\u00BB \u0438 {E)"), std::string::npos) << bytes;
    const Json decoded = ObjectClipboard::Decode(bytes);
    ASSERT_EQ(decoded["variables"].size(), 1U);
    EXPECT_EQ(decoded["variables"][0]["name"], "D");
    EXPECT_EQ(ObjectClipboard::Read(bytes), elements);
    // Without a source document there are no variables to write, and the version is 1.
    EXPECT_EQ(Json::parse(ObjectClipboard::Encode(elements))["version"], 1);

    EXPECT_EQ(Failure([] { ObjectClipboard::Encode({}); }), "Нет выбранных объектов.");
    std::vector<Json> many;
    for (int n = 1; n <= 257; ++n) {
        many.push_back(Rectangle(n, 1, 1, 2, 2));
    }
    EXPECT_EQ(Failure([&] { ObjectClipboard::Encode(many); }), "В буфере нет поддерживаемых объектов Ziver Quorin.");
    many.pop_back();
    EXPECT_EQ(ObjectClipboard::Read(ObjectClipboard::Encode(many)).size(), 256U);
}

TEST(ObjectClipboard, DecodingRefusesWhatIsNotItsFormat)
{
    const Json one = Json::array({Rectangle(1, 1, 1, 5, 5)});
    const Json used = Json::array({Text(1, 1, 1, 20, 8, "{D}")});
    const Json variables = Json::array({Counter("D", "d0000000-0000-4000-8000-000000000000")});
    // Z has no token in the one text, so this list breaks the rule that a variable must be used.
    const Json unused = Json::array({Counter("D", "d0000000-0000-4000-8000-000000000000"),
        Counter("Z", "f0000000-0000-4000-8000-000000000000")});
    Json tooMany = Json::array();
    for (int n = 1; n <= 257; ++n) {
        tooMany.push_back(Rectangle(n, 1, 1, 2, 2));
    }
    const std::string unsupported = "В буфере нет поддерживаемых объектов Ziver Quorin.";
    std::string large = Content(one);
    // The padding goes in before the closing brace, so the JSON stays well formed and only the
    // size, ByteLimit plus one, is wrong.
    large.insert(large.size() - 1, std::string(ObjectClipboard::ByteLimit + 1 - large.size(), ' '));
    // An empty failure means the bytes must be accepted. The last row reaches 33 levels as the
    // root object, the elements array, one element and 30 nested arrays, one more than the 32
    // allowed.
    const struct {
        const char* what;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {"version 1", Content(one), ""},
        {"version 2 with variables", Content(used, 2, &variables), ""},
        {"version 2 with three keys", Content(one, 2), unsupported},
        {"version 1 with four keys", Content(used, 1, &variables), unsupported},
        {"257 elements", Content(tooMany), unsupported},
        {"no elements", Content(Json::array()), unsupported},
        {"another format", R"({"format":"text/plain","version":1,"elements":[{}]})", unsupported},
        {"4 MiB and one byte", large, "Слишком много данных"},
        {"a repeated format", R"({"format":"a","format":"b","version":1,"elements":[]})", "Повторное поле в буфере объектов."},
        {"an array at the root", "[]", "Неподдерживаемый буфер объектов."},
        {"a variable no element uses", Content(used, 2, &unused), "В буфере есть поле без объекта."},
        {"no version", R"({"format":"application/x-orvane-elements+json","elements":[]})", "INVALID_NUMBER: version"},
        {"33 levels", Content(Json::array({{{"deep", Json::parse(std::string(30, '[') + std::string(30, ']'))}}})),
            "The maximum configured depth of 32 has been exceeded."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Failure([&] { ObjectClipboard::Decode(row.bytes); }), row.failure);
    }
    // Dropping the brace and turning the last space into one takes off a single byte and keeps the
    // JSON whole.
    large.pop_back();
    large.back() = '}';
    EXPECT_EQ(Failure([&] { ObjectClipboard::Decode(large); }), "") << "exactly 4 MiB is read";
}

TEST(ObjectClipboard, PlanReusesEqualVariablesAndRenamesClashingOnes)
{
    const Json d = Counter("D", "d0000000-0000-4000-8000-000000000000");
    const Json clipboardVariables = Json::array({d});
    const std::string bytes = Content(Json::array({Text(1, 1, 1, 20, 8, "{D}·{D"), Text(2, 1, 9, 20, 8, "{E}")}), 2,
        &clipboardVariables);

    // Name and settings match and the id alone differs, so the paste takes the label's own D.
    Json same = WithVariables(Label(58, 40, {}), {Counter("D", "a0000000-0000-4000-8000-000000000000")});
    ObjectClipboard::Plan(bytes, same, 2);
    EXPECT_EQ(same["variables"].size(), 1U) << "an equal variable is reused";

    // A start of 7 against 1 makes this a different D, so the pasted one needs a new name and a
    // new id.
    Json other = WithVariables(Label(58, 40, {}), {Counter("D", "a0000000-0000-4000-8000-000000000000", 7)});
    auto pasted = ObjectClipboard::Plan(bytes, other, 2);
    ASSERT_EQ(other["variables"].size(), 2U);
    EXPECT_EQ(other["variables"][1]["name"], "D (2)");
    EXPECT_NE(other["variables"][1]["id"], d["id"]);
    EXPECT_EQ(pasted[0]["text"], "{D (2)}·{D") << "unmatched braces stay";
    EXPECT_EQ(pasted[1]["text"], "{E}");

    // No variable here is called D (2), but a text already holds that token; taking the name would
    // bind that text to the pasted variable.
    Json taken = WithVariables(Label(58, 40, {Text(5, 1, 1, 9, 9, "{D (2)}")}),
        {Counter("D", "a0000000-0000-4000-8000-000000000000", 7)});
    pasted = ObjectClipboard::Plan(bytes, taken, 2);
    EXPECT_EQ(taken["variables"][1]["name"], "D (3)") << "a token in use takes the name too";
    EXPECT_EQ(pasted[0]["text"], "{D (3)}·{D");
}

TEST(ObjectClipboard, LongNamesAreCutBeforeTheSuffixWithoutSplittingACharacter)
{
    // Names are held to 40 UTF-16 units and the suffix " (2)" takes 4, which leaves 36. In the
    // first row the cut ends on a space, which is dropped; in the second it would fall inside the
    // emoji's surrogate pair, so the whole character goes; in the third, 34 letters and the pair
    // fill the 36 exactly. The literals are split after the last escape because a hex escape would
    // swallow the letters b, c, d and e.
    const struct {
        std::string name;
        std::string renamed;
    } cases[] = {
        {std::string(35, 'a') + "   bc", std::string(35, 'a') + " (2)"}, // trailing spaces go
        {std::string(35, 'a') + "\xF0\x9F\x98\x80" "bcd", std::string(35, 'a') + " (2)"}, // no half of a pair
        {std::string(34, 'a') + "\xF0\x9F\x98\x80" "bcde", std::string(34, 'a') + "\xF0\x9F\x98\x80 (2)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.renamed);
        ASSERT_EQ(Orvane::Core::Utf16::Length(row.name), 40U);
        const Json clipboardVariables = Json::array({Counter(row.name, "d0000000-0000-4000-8000-000000000000")});
        const std::string bytes = Content(Json::array({Text(1, 1, 1, 20, 8, "{" + row.name + "}")}), 2, &clipboardVariables);
        Json target = WithVariables(Label(58, 40, {}), {Counter(row.name, "a0000000-0000-4000-8000-000000000000", 7)});
        ObjectClipboard::Plan(bytes, target, 0);
        EXPECT_EQ(target["variables"][1]["name"], row.renamed);
        EXPECT_LE(Orvane::Core::Utf16::Length(row.renamed), 40U);
    }
}

TEST(ObjectClipboard, ACrowdedPasteTakesTheFirstNameNothingUses)
{
    Json qr = TestSupport::Barcode(4, "qr", 1, 30, 20, 20);
    qr["barcodeValue"] = "{D (7)}";
    const Json clipboardVariables = Json::array({Counter("D", "d0000000-0000-4000-8000-000000000000")});
    // Numbers 2, 3, 6 and 8 are taken by these texts and 7 by the barcode, while the label takes 4
    // in a text and 5 as a variable. The forms around 9 have extra spaces or no closing brace, so
    // none of them is the token {D (9)} and that number is free.
    const std::string bytes = Content(Json::array({
        Text(1, 1, 1, 20, 8, "{D}·{D (2)}"),
        // A brace before a token leaves it a token; one left open is none.
        Text(2, 1, 9, 20, 8, "{{D (3)} {D (4) x{D (6)}}"),
        Text(3, 1, 17, 20, 8, "{D {D (8)} { D (9)} {D (9) } {D (9)"),
        qr,
    }), 2, &clipboardVariables);
    Json target = WithVariables(Label(58, 40, {Text(5, 1, 1, 9, 9, "{D (4)}")}),
        {Counter("D", "a0000000-0000-4000-8000-000000000000", 7), Counter("D (5)", "b0000000-0000-4000-8000-000000000000")});

    const auto pasted = ObjectClipboard::Plan(bytes, target, 0);
    ASSERT_EQ(target["variables"].size(), 3U);
    EXPECT_EQ(target["variables"][2]["name"], "D (9)");
    EXPECT_EQ(pasted[0]["text"], "{D (9)}·{D (2)}");
    EXPECT_EQ(pasted[2]["text"], "{D {D (8)} { D (9)} {D (9) } {D (9)") << "only the pasted variable's own token changes";
}

// Names read once, not once a candidate: a full clipboard that takes a third of a million names
// plans at once, where reading it again for every candidate took hours.
TEST(ObjectClipboard, AClipboardFullOfTakenNamesIsReadOnce)
{
    const Json clipboardVariables = Json::array({Counter("D", "d0000000-0000-4000-8000-000000000000")});
    std::vector<Json> elements;
    // Numbering starts at 2, the first suffix a rename tries, and runs on across the elements
    // without a gap, so the first free number is last + 1.
    int last = 1;
    for (int n = 1; n <= static_cast<int>(ObjectClipboard::MaxElements); ++n) {
        std::string text = n == 1 ? "{D}" : "";
        // About 15,000 bytes in each of 256 texts comes to some 3.8 million, close to the 4 MiB
        // limit.
        while (text.size() < 15'000) {
            text += "{D (" + std::to_string(++last) + ")}";
        }
        elements.push_back(Text(n, 1, 1, 20, 8, text));
    }
    const std::string bytes = Content(elements, 2, &clipboardVariables);
    // These two checks guard the test itself: a smaller clipboard would not show the cost of
    // repeated reading.
    ASSERT_GT(bytes.size(), ObjectClipboard::ByteLimit * 9 / 10);
    ASSERT_GT(last, 300'000);
    Json target = WithVariables(Label(58, 40, {}), {Counter("D", "a0000000-0000-4000-8000-000000000000", 7)});

    const auto pasted = ObjectClipboard::Plan(bytes, target, 0);
    const std::string renamed = "D (" + std::to_string(last + 1) + ")";
    EXPECT_EQ(target["variables"][1]["name"], renamed);
    EXPECT_TRUE(pasted[0]["text"].get<std::string>().starts_with("{" + renamed + "}{D (2)}"));
}

TEST(ObjectClipboard, PastesThroughTheEngineAsOneStepWithNewIdsAndGroups)
{
    Json first = Rectangle(1, 10, 10, 5, 5);
    Json second = Rectangle(2, 20, 10, 5, 5);
    first["groupID"] = second["groupID"] = "9a000000-0000-4000-8000-000000000000";
    const std::vector<Json> copied {first, second, Rectangle(3, 30, 10, 5, 5)};
    const std::string bytes = ObjectClipboard::Encode(copied);

    TestEngine engine(Label(100, 60, copied));
    // The same bytes go in twice, and the offset is added to the coordinates, so the first
    // rectangle at 10 lands at 12 and then at 14. Indexes 0 to 2 are the originals, 3 to 5 the
    // first paste and 6 to 8 the second.
    ObjectClipboard::Paste(*engine, bytes, 2);
    ObjectClipboard::Paste(*engine, bytes, 4);
    const auto elements = engine->Elements();
    ASSERT_EQ(elements.size(), 9U);
    std::set<std::string> ids, groups;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        ids.insert(elements[i]["id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), 9U) << "every paste gives new ids";
    EXPECT_EQ(elements[3]["xMM"], 12);
    EXPECT_EQ(elements[6]["xMM"], 14);
    EXPECT_EQ(elements[6]["yMM"], 14);
    EXPECT_EQ(elements[3]["groupID"], elements[4]["groupID"]) << "a pasted group stays a group";
    for (std::size_t i : {0U, 3U, 6U}) {
        groups.insert(elements[i]["groupID"].get<std::string>());
    }
    EXPECT_EQ(groups.size(), 3U) << "of its own";
    EXPECT_TRUE(Orvane::Core::GuidText::IsValid(elements[6]["groupID"].get<std::string>()));
    const auto selected = engine.SelectedIds();
    EXPECT_EQ(std::set<std::string>(selected.begin(), selected.end()),
        (std::set<std::string> {elements[6]["id"].get<std::string>(), elements[7]["id"].get<std::string>(),
            elements[8]["id"].get<std::string>()}));

    engine->History(false);
    EXPECT_EQ(engine->Elements().size(), 6U) << "one paste is one undo step";
}

TEST(ObjectClipboard, APastePastTheElementLimitChangesNothing)
{
    std::vector<Json> elements;
    // The label loads with 9,990 elements; 20 more would make 10,010, and the whole paste is
    // refused rather than cut to fit.
    for (int n = 1; n <= 9'990; ++n) {
        elements.push_back(Rectangle(n, 1, 1, 1, 1));
    }
    TestEngine engine(Label(100, 60, elements));
    std::vector<Json> copied(elements.begin(), elements.begin() + 20);
    const std::string bytes = ObjectClipboard::Encode(copied);
    EXPECT_ANY_THROW(ObjectClipboard::Paste(*engine, bytes, 2));
    EXPECT_EQ(engine->Elements().size(), 9'990U);
    EXPECT_FALSE(engine.session->CanUndo());
}

}
