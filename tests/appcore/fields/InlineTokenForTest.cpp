// The token a field from the data panel puts into a text edited on the label: marking codes
// refused with a message, new variables and column fields made with unique names, known fields
// reused, unknown ids ignored, and the limit of 64 counting the fields not yet in the label.
#include "appcore/fields/InlineTokenFor.h"

#include "FieldsTestSupport.h"
#include "core/document/DocumentFields.h"
#include "core/services/TamselError.h"
#include "support/Guids.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

namespace InlineTokenForTesting {

using FieldsTesting::ColumnNamed;
using FieldsTesting::LabelWith;
using Orvane::Core::Json;
using Tamsel::FieldMaking;
using TestSupport::Repeated;

Json Numbered(Json field, unsigned long long n)
{
    field["id"] = TestSupport::Guid(n);
    return field;
}

std::vector<Json> Counters(int count)
{
    std::vector<Json> counters;
    for (int i = 1; i <= count; ++i) {
        counters.push_back(FieldMaking::NewField("counter", "N" + std::to_string(i)));
    }
    return counters;
}

std::vector<Json> CountersAnd(int count, Json field)
{
    std::vector<Json> fields = Counters(count);
    fields.push_back(std::move(field));
    return fields;
}

// The outcome in one line: "token {…} made kind:name" or "message …" or "none", or the failure.
std::string Described(const Json& label, const std::vector<Json>& pending, const std::string& key)
{
    try {
        const auto outcome = Tamsel::InlineTokenFor(label, pending, key, "образец");
        if (outcome.DataMessage) {
            return "message " + *outcome.DataMessage + (outcome.Token || outcome.MadeField ? " and more" : "");
        }
        if (!outcome.Token) {
            return outcome.MadeField ? "made without token" : "none";
        }
        std::string text = "token " + *outcome.Token;
        if (outcome.MadeField) {
            const Json& made = *outcome.MadeField;
            text += " made " + made["kind"].get<std::string>() + ":" + made["name"].get<std::string>();
            EXPECT_EQ(*outcome.Token, Orvane::Core::DocumentFields::Token(made["name"].get<std::string>()));
        }
        return text;
    } catch (const Tamsel::InvalidDataError& failure) {
        return std::string("failure ") + failure.what();
    }
}

const std::string Limit = "failure На этикетке уже 64 поля. Удалите ненужное поле, чтобы добавить новое.";
const std::string TooLong = "failure Название столбца слишком длинное для поля этикетки.";

TEST(InlineTokenForTest, KeysGiveTokensOfKnownOrNewFields)
{
    const Json price = Numbered(ColumnNamed("Стоимость", "Цена"), 1);
    const Json pendingCounter = Numbered(FieldMaking::NewField("counter", "Счётчик 2"), 2);
    struct Case {
        std::vector<Json> label;
        std::vector<Json> pending;
        std::string key;
        std::string outcome;
    };
    const Case cases[] = {
        // 0: a marking code only explains.
        {{}, {}, "\x01honest:04600000000017", "message Код маркировки ставится только на штрихкод GS1 DataMatrix"},
        // 1-4: the four new variables, named after their kinds, unique among label and pending fields.
        {{}, {}, "\x01var:new:printDate", "token {Дата печати} made printDate:Дата печати"},
        {{}, {}, "\x01var:new:printTime", "token {Время печати} made printTime:Время печати"},
        {{FieldMaking::NewField("bestBefore", "годен до")}, {}, "\x01var:new:bestBefore",
            "token {Годен до} made bestBefore:Годен до"},
        {{FieldMaking::NewField("counter", "Счётчик")}, {pendingCounter}, "\x01var:new:counter",
            "token {Счётчик 3} made counter:Счётчик 3"},
        // 5-6: no new variables of other kinds.
        {{}, {}, "\x01var:new:column", "none"},
        {{}, {}, "\x01var:new:", "none"},
        // 7-9: a variable by its id, in the label or pending; an unknown id.
        {{price}, {}, "\x01var:" + TestSupport::Guid(1), "token {Стоимость}"},
        {{}, {pendingCounter}, "\x01var:" + TestSupport::Guid(2), "token {Счётчик 2}"},
        {{price}, {pendingCounter}, "\x01var:" + TestSupport::Guid(3), "none"},
        // 10-11: a column's field is used again, from the label or pending.
        {{price}, {}, "Цена", "token {Стоимость}"},
        {{}, {price}, "Цена", "token {Стоимость}"},
        // 12: another column gets a field of its own, named apart from the variable named like it.
        {{FieldMaking::NewField("counter", "Цена")}, {}, "Цена", "token {Цена 2} made column:Цена 2"},
        // 13: 40 letters keep their first 37, and the space ending them is trimmed.
        {{}, {}, Repeated("б", 36) + " ввв", "token {" + Repeated("б", 36) + "} made column:" + Repeated("б", 36)},
        // 14-16: 256 units pass; 257, or a control character, are refused.
        {{}, {}, Repeated("ж", 256), "token {" + Repeated("ж", 37) + "} made column:" + Repeated("ж", 37)},
        {{}, {}, Repeated("ж", 257), TooLong},
        {{price}, {}, "Цена\n", TooLong},
        // 17-19: at 64 fields, pending ones counted, nothing new is made...
        {Counters(63), {pendingCounter}, "\x01var:new:counter", Limit},
        {Counters(64), {}, "Новый столбец", Limit},
        {Counters(63), {price}, "Новый столбец", Limit},
        // 20-22: ...but known fields still give their tokens, and at 63 one more is made.
        {CountersAnd(63, price), {}, "Цена", "token {Стоимость}"},
        {Counters(63), {pendingCounter}, "\x01var:" + TestSupport::Guid(2), "token {Счётчик 2}"},
        {Counters(62), {pendingCounter}, "\x01var:new:printDate", "token {Дата печати} made printDate:Дата печати"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Described(LabelWith(cases[row].label), cases[row].pending, cases[row].key), cases[row].outcome);
    }
}

TEST(InlineTokenForTest, ANewColumnFieldKeepsItsColumnAndTheSample)
{
    const auto outcome = Tamsel::InlineTokenFor(LabelWith({}), {}, "{Цена}", Repeated("7", 1030));
    ASSERT_TRUE(outcome.MadeField.has_value());
    const Json& made = *outcome.MadeField;
    EXPECT_EQ(made["name"], "Цена");
    EXPECT_EQ(made["column"], "{Цена}");
    EXPECT_EQ(made["sample"], Repeated("7", 1024));
    EXPECT_NO_THROW(Orvane::Core::DocumentFields::Validate(LabelWith({made})));
}

}
