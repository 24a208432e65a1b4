// New label fields: default settings of each kind, names made unique and the limit of 64.
#include "appcore/fields/FieldMaking.h"

#include "FieldsTestSupport.h"
#include "core/document/DocumentFields.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace FieldMakingTesting {

using FieldsTesting::LabelWith;
using Orvane::Core::Json;
using Tamsel::FieldMaking;

// Checks the label fields that FieldMaking builds as JSON: the defaults of each kind, the free
// name it finds when one is taken, and the refusal once a label holds 64 fields. Two of the tests
// walk a table, with the row number traced so that a failure names its case. Ids are new on every
// call, so a test checks an id by itself and erases it before comparing the rest.
TEST(FieldMakingTest, EveryKindGetsItsDefaultsInKeyOrder)
{
    struct Case {
        std::string kind;
        // The whole field but its id, in key order.
        std::string withoutId;
    };
    const Case cases[] = {
        {"counter", R"({"name":"N","kind":"counter","start":1,"step":1,"digits":4})"},
        {"bestBefore",
            R"({"name":"N","kind":"bestBefore","format":"dd.MM.yyyy","offsetAmount":12,"offsetUnit":"months"})"},
        {"printTime", R"({"name":"N","kind":"printTime","format":"HH:mm"})"},
        {"printDate", R"({"name":"N","kind":"printDate","format":"dd.MM.yyyy"})"},
        {"column", R"({"name":"N","kind":"column","column":"","sample":""})"},
        {"honestSign", R"({"name":"N","kind":"honestSign","gtin":""})"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        Json field = FieldMaking::NewField(cases[row].kind, "N");
        // Json keeps keys in the order they were added, so begin() is the first key written. The
        // later erase takes the id out without disturbing the others.
        ASSERT_EQ(field.begin().key(), "id");
        const std::string id = field["id"];
        EXPECT_TRUE(Orvane::Core::GuidText::IsValid(id)) << id;
        // std::isupper is undefined for a negative char, hence the cast.
        EXPECT_TRUE(
            std::none_of(id.begin(), id.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }));
        field.erase("id");
        // Comparing the dumped text pins the order of the keys and the form of the numbers: 1.0 in
        // place of 1 would fail.
        EXPECT_EQ(field.dump(), cases[row].withoutId);
    }
}

TEST(FieldMakingTest, DefaultVariablesAreTheNewFieldsOfTheirKindsAndPassTheDocumentRules)
{
    const std::vector<std::string> kinds = {"printDate", "printTime", "bestBefore", "counter"};
    std::vector<Json> made;
    for (const std::string& kind : kinds) {
        Json variable = FieldMaking::DefaultVariable(kind, "Поле " + kind);
        made.push_back(variable);
        Json field = FieldMaking::NewField(kind, "Поле " + kind);
        EXPECT_NE(variable["id"], field["id"]) << kind;
        variable.erase("id");
        field.erase("id");
        EXPECT_EQ(variable, field) << kind;
    }
    // The kind at the end of each name keeps the four names distinct in the one label.
    EXPECT_NO_THROW(Orvane::Core::DocumentFields::Validate(LabelWith(made)));
    // NewField makes a "column" field, but a column is not a variable, so the same kind is refused
    // here.
    EXPECT_THROW(FieldMaking::DefaultVariable("column", "N"), Tamsel::InvalidOperationError);
}

TEST(FieldMakingTest, UniqueNamesCountUpFromTwo)
{
    struct Case {
        std::vector<std::string> taken;
        std::string base;
        std::string name;
    };
    const Case cases[] = {
        {{}, "Счётчик", "Счётчик"},
        {{"Счётчик"}, "Счётчик", "Счётчик 2"},
        // The first free number, not one past the highest.
        {{"Счётчик", "Счётчик 3"}, "Счётчик", "Счётчик 2"},
        {{"Счётчик", "Счётчик 2", "Счётчик 3"}, "Счётчик", "Счётчик 4"},
        // Letter case makes another name.
        {{"счётчик"}, "Счётчик", "Счётчик"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        std::vector<Json> fields;
        for (const std::string& name : cases[row].taken) {
            fields.push_back(FieldMaking::NewField("counter", name));
        }
        // The vector is complete before refs is built from it and outlives it, so no push_back can
        // move the fields meanwhile.
        Tamsel::FieldRefs refs(fields.begin(), fields.end());
        EXPECT_EQ(FieldMaking::UniqueFieldName(refs, cases[row].base), cases[row].name);
    }
}

TEST(FieldMakingTest, TheSixtyFifthFieldIsRefused)
{
    EXPECT_EQ(FieldMaking::FieldLimitText(), "На этикетке уже 64 поля. Удалите ненужное поле, чтобы добавить новое.");
    // The argument counts the fields already there: 63 leave room for the 64th, while 64 leave
    // none.
    EXPECT_NO_THROW(FieldMaking::CheckRoomForField(63));
    for (const std::size_t fields : {std::size_t{64}, std::size_t{65}}) {
        EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { FieldMaking::CheckRoomForField(fields); }),
            FieldMaking::FieldLimitText())
            << fields;
    }
}

}
