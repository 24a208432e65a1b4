// Fields of table columns: which column names are refused, the name a new field gets from its
// column, and the sample it keeps; lengths in UTF-16 units, never cutting a surrogate pair.
#include "appcore/fields/ColumnField.h"

#include "FieldsTestSupport.h"
#include "core/services/TamselError.h"
#include "support/Failures.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

namespace ColumnFieldTesting {

using FieldsTesting::ColumnNamed;
using Orvane::Core::Json;
using Tamsel::ColumnField;
using TestSupport::Repeated;

const std::string Emoji = "😀";

TEST(ColumnFieldTest, LongColumnNamesAndControlCharactersAreRefused)
{
    struct Case {
        std::string column;
        bool refused;
    };
    const Case cases[] = {
        {Repeated("ж", 256), false},
        {Repeated("ж", 257), true},
        // 2: 128 characters outside the basic plane are 256 units; one more letter is too many.
        {Repeated(Emoji, 128), false},
        {"a" + Repeated(Emoji, 128), true},
        {"Цена\t", true},
        {std::string("Це\0на", 5), true},
        {"Цена\x7F", true},
        // U+0085 (next line) and U+009F are C1 controls; U+00A0 is not.
        {"Цена\u0085", true},
        {"Цена\u009F", true},
        {"Цена\u00A0", false},
        {"{Цена}", false},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        const auto check = [&] { ColumnField::CheckColumn(cases[row].column); };
        EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>(check),
            cases[row].refused ? "Название столбца слишком длинное для поля этикетки." : "");
    }
}

TEST(ColumnFieldTest, TheNameIsTheColumnCleanedAndCutTo37Units)
{
    struct Case {
        std::string column;
        std::string name;
    };
    const Case cases[] = {
        // 0: braces and control characters go, white space at the ends goes.
        {"  {Цена}\t", "Цена"},
        {"Цена\u0085 за шт.", "Цена за шт."},
        // 2: 40 letters keep their first 37.
        {Repeated("б", 40), Repeated("б", 37)},
        // 3: a cut that ends in a space is trimmed again.
        {Repeated("б", 36) + " ввв", Repeated("б", 36)},
        // 4: a cut through a surrogate pair leaves the pair out.
        {Repeated("б", 36) + Emoji + "в", Repeated("б", 36)},
        {Repeated("б", 35) + Emoji + "в", Repeated("б", 35) + Emoji},
        // 6: nothing left.
        {"{}", "Столбец"},
        {" \u00A0 ", "Столбец"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(ColumnField::Name(cases[row].column), cases[row].name);
    }
}

TEST(ColumnFieldTest, ANewFieldIsNamedUniquelyAndKeepsTheSampleCut)
{
    const std::vector<Json> fields = {ColumnNamed("Цена", "Старая цена")};
    const Tamsel::FieldRefs refs(fields.begin(), fields.end());
    const Json made = ColumnField::New(refs, "{Цена}", Repeated("ж", 1023) + Emoji);
    EXPECT_EQ(made["kind"], "column");
    EXPECT_EQ(made["name"], "Цена 2");
    EXPECT_EQ(made["column"], "{Цена}");
    EXPECT_EQ(made["sample"], Repeated("ж", 1023));
    EXPECT_EQ(ColumnField::New(refs, "Цена", Repeated("ж", 1030))["sample"], Repeated("ж", 1024));
}

TEST(ColumnFieldTest, FindTakesTheFirstColumnFieldOfThatColumn)
{
    Json counter = Tamsel::FieldMaking::NewField("counter", "Цена");
    const std::vector<Json> fields = {counter, ColumnNamed("Первая", "Цена"), ColumnNamed("Вторая", "Цена"),
        ColumnNamed("Другая", "цена")};
    const Tamsel::FieldRefs refs(fields.begin(), fields.end());
    const Json* found = ColumnField::Find(refs, "Цена");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ((*found)["name"], "Первая");
    EXPECT_EQ(ColumnField::Find(refs, "Цена "), nullptr);
}

}
