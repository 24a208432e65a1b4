// Why a target cannot take the output medium, reason by reason.
#include "appcore/printwindow/PrintBlock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// With both flags false the target takes a roll as well as sheets, which is what the plain rows
// below rely on.
Tamsel::PrintTarget BlockTarget(bool direct, bool office)
{
    Tamsel::PrintTarget::Fields fields {.Printer = Orvane::Print::PrinterDescription({.Queue = "q", .DisplayName = "Принтер"})};
    fields.Direct = direct;
    fields.Office = office;
    return Tamsel::PrintTarget(fields);
}

TEST(PrintBlockFor, TellsTheFirstReasonInOrder)
{
    const auto label = BlockTarget(true, false);
    const auto office = BlockTarget(false, true);
    const auto plain = BlockTarget(false, false);
    struct Row {
        const Tamsel::PrintTarget* target;
        const char* medium;
        bool templates;
        std::optional<std::string> reason;
    };
    // The order shows where two reasons hold at once. Without a target the missing layout is not
    // mentioned, and the label printer asked for A4 without layouts is told about its roll first.
    // Layouts count for A4 alone, so a roll passes without them. The medium "other" is refused by
    // an office printer just as "roll" is.
    const Row rows[] = {
        {nullptr, "a4", false, "Выберите принтер."},
        {&office, "roll", true, "Принтер печатает на листах. Выберите «Лист A4» или принтер этикеток."},
        {&office, "other", true, "Принтер печатает на листах. Выберите «Лист A4» или принтер этикеток."},
        {&label, "a4", false, "Принтер печатает на рулоне. Для листа A4 выберите листовой принтер."},
        {&office, "a4", false, "Нет ни одной раскладки листа. Добавьте её в «Шаблоны»."},
        {&plain, "a4", false, "Нет ни одной раскладки листа. Добавьте её в «Шаблоны»."},
        {&office, "a4", true, std::nullopt},
        {&label, "roll", false, std::nullopt},
        {&plain, "roll", false, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Tamsel::PrintBlockFor(row.target, row.medium, row.templates), row.reason) << row.medium;
    }
}

}
