// The batch replay run as a person would: a fixture label and a CSV file become the prepared labels,
// each finished document passing the program's document check.
#include "support/SpawnedProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

const std::string BatchFixtureFolder = std::string(ZQ_TEST_DATA_DIR) + "/batch/";

struct ReplayOutcome {
    int exitCode = -1;
    std::string printed;
};

ReplayOutcome Replay(const std::vector<std::string>& options)
{
    std::vector<std::string> arguments {
        std::string(ZQ_BIN_DIR) + "/batch_replay", BatchFixtureFolder + "label.ov", BatchFixtureFolder + "goods.csv"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const TestSupport::ProgramRun run = TestSupport::RunToEnd(arguments, std::chrono::seconds(20));
    return {.exitCode = run.Status.value_or(-1), .printed = run.Output};
}

const std::vector<std::string> BoundGoods
    = {"--name", "Товары", "--map", "EAN-13=Штрихкод", "--map", "Цена=Цена", "--skip", "Подпись"};

}

TEST(BatchReplay, PrintsALabelPerRowWithItsCopiesFromTheQuantityColumn)
{
    std::vector<std::string> options = BoundGoods;
    options.insert(options.end(), {"--quantity-column", "Кол-во"});
    const ReplayOutcome outcome = Replay(options);
    EXPECT_EQ(outcome.exitCode, 0);
    // The title and the QR code take the column field "Товар"; the blank CSV record still counts,
    // so Кефир is source row 5; the data's braces print as braces, never as a field.
    EXPECT_EQ(outcome.printed,
        "Метка 1 «Товары · 2», копий: 2, заголовок «Товары — 2»\n"
        "  Название: Молоко 3,2 %\n"
        "  QR-код: https://example.org/Молоко 3,2 %\n"
        "  Цена: 89,90 ₽\n"
        "  Подпись: Сделано в России\n"
        "  EAN-13: 4607001234567\n"
        "Метка 2 «Товары · 3», копий: 1, заголовок «Товары — 3»\n"
        "  Название: Сыр {выдержанный}\n"
        "  QR-код: https://example.org/Сыр {выдержанный}\n"
        "  Цена: 459 ₽\n"
        "  Подпись: Сделано в России\n"
        "  EAN-13: 4601234567893\n"
        "Метка 3 «Товары · 5», копий: 3, заголовок «Товары — 5»\n"
        "  Название: Кефир\n"
        "  QR-код: https://example.org/Кефир\n"
        "  Цена: }75 ₽\n"
        "  Подпись: Сделано в России\n"
        "  EAN-13: 4607004650642\n"
        "Меток: 3, копий: 6\n");
}

TEST(BatchReplay, PrintsTheRefusalOfTheFirstFailingRow)
{
    std::vector<std::string> badCopies = BoundGoods;
    badCopies.insert(badCopies.end(), {"--copies", "0"});
    const ReplayOutcome copies = Replay(badCopies);
    EXPECT_EQ(copies.exitCode, 1);
    EXPECT_EQ(copies.printed, "Отказ: Строка 2, количество: Количество должно быть целым числом 1–999999\n");

    const ReplayOutcome unmapped = Replay({"--map", "EAN-13=Штрихкод", "--skip", "Подпись", "--rows", "2,0"});
    EXPECT_EQ(unmapped.exitCode, 1);
    EXPECT_EQ(unmapped.printed, "Отказ: Строка 5: Не задано соответствие: Цена\n");
}
