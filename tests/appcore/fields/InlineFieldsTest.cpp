// The fields of a text edited on the label: the names that make tokens, the new fields kept only
// while their token is in the text, and the draft written into the label.
#include "appcore/fields/InlineFields.h"

#include "FieldsTestSupport.h"
#include "core/json/Json.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

namespace InlineFieldsTesting {

using FieldsTesting::ColumnNamed;
using FieldsTesting::LabelWith;
using Orvane::Core::Json;
using Tamsel::FieldMaking;

std::vector<std::string> NamesOf(const std::vector<Json>& fields)
{
    std::vector<std::string> names;
    for (const Json& field : fields) {
        names.push_back(field["name"]);
    }
    return names;
}

TEST(InlineFieldsTest, TokenNamesAreTheLabelsAndThePendingFields)
{
    const Json label = LabelWith({FieldMaking::NewField("counter", "Номер"), ColumnNamed("Цена", "Цена")});
    const std::vector<Json> pending = {FieldMaking::NewField("printDate", "Дата 😀")};
    EXPECT_EQ(Tamsel::InlineFieldNames(label, pending), (Tamsel::FieldNameSet{u"Номер", u"Цена", u"Дата 😀"}));
    EXPECT_TRUE(Tamsel::InlineFieldNames(LabelWith({}), {}).empty());
}

TEST(InlineFieldsTest, PendingFieldsAreKeptOnlyWhileTheirTokenIsInTheText)
{
    const std::vector<Json> pending = {FieldMaking::NewField("counter", "A"), FieldMaking::NewField("printDate", "B"),
        FieldMaking::NewField("printTime", "C")};
    struct Case {
        std::string text;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        // 0: in the order the fields were made, not the order of the text; B's token was deleted.
        {"{C} и {A}", {"A", "C"}},
        // 1: a broken token, a name in another case and a bare name keep nothing.
        {"{A {b} B", {}},
        {"{A}{B}{C}{A}", {"A", "B", "C"}},
        {"", {}},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(NamesOf(Tamsel::InlineFieldsKept(pending, cases[row].text)), cases[row].kept);
    }
}

TEST(InlineFieldsTest, TheDraftSetsTheTextAndAppendsTheKeptFields)
{
    const Json existing = FieldMaking::NewField("counter", "Номер");
    const std::vector<Json> kept = {FieldMaking::NewField("printDate", "Д"), FieldMaking::NewField("printTime", "В")};
    struct Case {
        // The label's "variables" before, or null for none.
        Json variables;
        std::vector<Json> kept;
        // The names in "variables" after, or "-" for none at all.
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {Json::array({existing}), kept, {"Номер", "Д", "В"}},
        // 1-2: missing, or not an array: a new array.
        {nullptr, kept, {"Д", "В"}},
        {"повреждено", kept, {"Д", "В"}},
        // 3: nothing kept leaves the variables as they are.
        {nullptr, {}, {"-"}},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        Json label = LabelWith({});
        if (!cases[row].variables.is_null()) {
            label["variables"] = cases[row].variables;
        }
        Tamsel::ApplyInlineDraft(label, "t1", "{Д} {В}", cases[row].kept);
        EXPECT_EQ(label["elements"][0]["text"], "{Д} {В}");
        if (cases[row].after == std::vector<std::string>{"-"}) {
            EXPECT_FALSE(label.contains("variables"));
        } else {
            EXPECT_EQ(NamesOf(label["variables"].get<std::vector<Json>>()), cases[row].after);
        }
    }
}

TEST(InlineFieldsTest, ADraftForATextNoLongerInTheLabelIsStale)
{
    const std::vector<Json> kept = {FieldMaking::NewField("printDate", "Д")};
    Json label = LabelWith({});
    label["elements"].push_back({{"id", "b1"}, {"kind", "barcode"}, {"barcodeValue", "1"}});
    const Json before = label;
    // A removed element, and one whose kind is no longer a text.
    for (const std::string id : {"t9", "b1"}) {
        EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { Tamsel::ApplyInlineDraft(label, id, "{Д}", kept); }), "STALE_TEXT|")
            << id;
        EXPECT_EQ(label, before) << id;
    }
    Json withoutElements = {{"variables", Json::array()}};
    EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { Tamsel::ApplyInlineDraft(withoutElements, "t1", "{Д}", kept); }),
        "STALE_TEXT|");
}

}
