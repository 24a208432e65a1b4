// The counter settings' entries: each refused with its own message in the order of the fields, the
// bounds written with ru-RU digit groups, and the preview of the next three numbers.
#include "appcore/output/CounterForm.h"

#include <gtest/gtest.h>

namespace {

using Tamsel::CounterForm;

// These entries pass every check when no other field has the same name. Each row below starts from
// them, so a refusal can be traced to the entry that the row changes.
CounterForm::Entries Good()
{
    return {.Name = "Номер", .Start = "1", .Step = "1", .Digits = "4", .Next = "12"};
}

TEST(CounterForm, EachEntryIsRefusedWithItsMessageInFieldOrder)
{
    // The digit groups in the messages are joined by no-break spaces; an ordinary space would look
    // the same but fail the comparison.
    const std::string nbsp = "\u00A0";
    const std::string startBound = "Начальный номер: целое число от 0 до 999" + nbsp + "999" + nbsp + "999" + nbsp + "999.";
    struct Row {
        const char* what;
        CounterForm::Entries entries;
        // An empty value means that the entries are accepted.
        std::optional<CounterForm::Problem> problem;
    };
    // Works on a fresh copy for each row, so one row's change cannot leak into the next.
    auto with = [](auto change) {
        CounterForm::Entries entries = Good();
        change(entries);
        return entries;
    };
    // The bounds are tested from both sides where it matters: a start of 999999999999 passes and
    // 1000000000000 is refused. "+1" and " 1" are refused although their value is in range,
    // because only plain digits count. A number too long for 64 bits gets the ordinary range
    // message.
    const Row rows[] = {
        {"all good", Good(), std::nullopt},
        {"empty name", with([](auto& e) { e.Name = ""; }),
            CounterForm::Problem {"name", "Название: от 1 до 40 знаков, без фигурных скобок и пробелов по краям."}},
        {"braces", with([](auto& e) { e.Name = "{Номер}"; }),
            CounterForm::Problem {"name", "Название: от 1 до 40 знаков, без фигурных скобок и пробелов по краям."}},
        {"another field's name", with([](auto& e) { e.Name = "Дата"; }),
            CounterForm::Problem {"name", "Поле с таким названием уже есть."}},
        {"a name differing in case only is another", with([](auto& e) { e.Name = "дата"; }), std::nullopt},
        {"+1", with([](auto& e) { e.Start = "+1"; }), CounterForm::Problem {"start", startBound}},
        {"a leading space", with([](auto& e) { e.Start = " 1"; }), CounterForm::Problem {"start", startBound}},
        {"start too large", with([](auto& e) { e.Start = "1000000000000"; }), CounterForm::Problem {"start", startBound}},
        {"start at its bound", with([](auto& e) { e.Start = "999999999999"; }), std::nullopt},
        {"step 0", with([](auto& e) { e.Step = "0"; }),
            CounterForm::Problem {"step", "Шаг: целое число от 1 до 1" + nbsp + "000" + nbsp + "000."}},
        {"step 1000000", with([](auto& e) { e.Step = "1000000"; }), std::nullopt},
        {"digits 13", with([](auto& e) { e.Digits = "13"; }), CounterForm::Problem {"digits", "Цифр: от 0 до 12."}},
        {"digits empty", with([](auto& e) { e.Digits = ""; }), CounterForm::Problem {"digits", "Цифр: от 0 до 12."}},
        {"next negative", with([](auto& e) { e.Next = "-1"; }),
            CounterForm::Problem {"next", "Следующий номер: целое число от 0 до 999" + nbsp + "999" + nbsp + "999" + nbsp + "999."}},
        {"a digit run beyond 64 bits", with([](auto& e) { e.Next = "99999999999999999999999"; }),
            CounterForm::Problem {"next", "Следующий номер: целое число от 0 до 999" + nbsp + "999" + nbsp + "999" + nbsp + "999."}},
        {"the name comes first", with([](auto& e) { e.Name = "Дата"; e.Step = "0"; }),
            CounterForm::Problem {"name", "Поле с таким названием уже есть."}},
    };
    for (const Row& row : rows) {
        // The list holds the names already taken, compared with case, so "Дата" clashes and "дата"
        // does not. With both a taken name and a step of 0, only the name is reported, as the
        // first field.
        EXPECT_EQ(CounterForm::Check(row.entries, {"Дата"}), row.problem) << row.what;
    }
}

TEST(CounterForm, ThePreviewShowsTheNextThreeNumbersOrADash)
{
    CounterForm::Entries entries = Good();
    entries.Step = "5";
    // The preview counts from Next, not from Start: 12, 12 + 5 = 17, 17 + 5 = 22, each padded with
    // zeros to four digits.
    EXPECT_EQ(CounterForm::Preview(entries, {}), "0012, 0017, 0022");
    entries.Digits = "0";
    // Zero digits means no padding, not an empty number.
    EXPECT_EQ(CounterForm::Preview(entries, {}), "12, 17, 22");
    entries.Step = "0";
    // A step of 0 would be refused by the check, so the preview shows a dash instead of the same
    // number three times.
    EXPECT_EQ(CounterForm::Preview(entries, {}), "—");
    // The numbers are fine here; the taken name alone is enough for the dash.
    EXPECT_EQ(CounterForm::Preview(Good(), {"Номер"}), "—");
}

TEST(CounterForm, TheCandidateTakesTheEntriesAndKeepsTheRest)
{
    // The extra member "other" stands for settings the form does not know, which must come through
    // an edit unchanged.
    const Orvane::Core::Json counter {{"id", "c"}, {"kind", "counter"}, {"name", "Старое"}, {"start", 1}, {"step", 1},
        {"digits", 0}, {"other", true}};
    const CounterForm::Values values = CounterForm::Read({.Name = "Новое", .Start = "100", .Step = "2", .Digits = "6", .Next = "7"});
    EXPECT_EQ(values.Next, 7);
    // The id, kind and unknown member are kept and the four edited members replaced. Next is read
    // into the values but does not become part of the candidate, so it has to be handled
    // separately.
    const Orvane::Core::Json candidate = CounterForm::Candidate(counter, "Новое", values);
    EXPECT_EQ(candidate, (Orvane::Core::Json {{"id", "c"}, {"kind", "counter"}, {"name", "Новое"}, {"start", 100},
        {"step", 2}, {"digits", 6}, {"other", true}}));
}

}
