// table_read --join as a new user would try it: goods without barcodes, a catalogue and a price list, mixed-case headers.
#include "support/SpawnedProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

// Runs the built table_read on three CSV files in a temporary folder and compares its entire
// output, so a change in wording or in the order of columns or lines fails the test. The catalogue
// gives one barcode to A-1 in size M and to B-2, so both rows have it withheld. C-3 has two
// prices, so its price stays blank.
TEST(TableReadJoin, PrintsTheJoinedTableWithItsConflictsAndWithheldCells)
{
    TempFolder folder;
    const auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the program starts.
        std::ofstream(folder.Path(name)) << text;
        return folder.Path(name);
    };
    const std::string goods = write("goods.csv", "Артикул;Размер;Штрихкод\nA-1;M;\na-1;L;\nB-2;S;\nC-3;M;\n");
    const std::string catalogue = write("catalogue.csv",
        "АРТИКУЛ,размер,ШТРИХКОД\nA-1,M,4600000000017\nA-1,L,4600000000024\nB-2,S,4600000000017\n");
    const std::string prices = write("prices.csv", "артикул;цена\nA-1;100\nb-2;200\nC-3;300\nc-3;310\n");
    const TestSupport::ProgramRun run = TestSupport::RunToEnd(
        {std::string(ZQ_BIN_DIR) + "/table_read", "--join", goods, catalogue, prices}, std::chrono::seconds(20));
    // Conflicts and withheld cells are part of a normal result, so the status is still 0.
    ASSERT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output,
        "Столбцы (8): Артикул | Размер | Штрихкод | АРТИКУЛ | размер | ШТРИХКОД | артикул | цена\n"
        "Строк: 4\n"
        "  [2] A-1 | M |  | A-1 | M |  | A-1 | 100\n"
        "  [3] a-1 | L | 4600000000024 | A-1 | L | 4600000000024 | A-1 | 100\n"
        "  [4] B-2 | S |  | B-2 | S |  | b-2 | 200\n"
        "  [5] C-3 | M |  | C-3 | M |  | C-3 | \n"
        "Конфликт: Строка 2: штрихкод «4600000000017» в таблице «catalogue.csv» подходит разным вариантам (строки 2, 4).\n"
        "Конфликт: Строка 4: штрихкод «4600000000017» в таблице «catalogue.csv» подходит разным вариантам (строки 2, 4).\n"
        "Конфликт: Строка 5: уточните соответствие для «C-3» в таблице «prices.csv».\n"
        "Скрыто: строка 2, «Штрихкод»: 4600000000017\n"
        "Скрыто: строка 2, «ШТРИХКОД»: 4600000000017\n"
        "Скрыто: строка 4, «Штрихкод»: 4600000000017\n"
        "Скрыто: строка 4, «ШТРИХКОД»: 4600000000017\n");
}
