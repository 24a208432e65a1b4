// table_read as a person runs it on a profile folder: a CSV put into the library, listed, described,
// read back and removed again.
#include "data/library/DataLibrary.h"

#include "LibraryProfile.h"

#include "support/SpawnedProgram.h"

#include <gtest/gtest.h>


TEST(TableReadLibrary, PutsListsDescribesReadsBackAndRemovesAFilesTable)
{
    LibraryProfile profile;
    const std::string csv = profile.Write("товары.csv", "Артикул;Штрихкод\nA-1;4607001234567\nA-2;4607001234574\n");
    // The program inherits the test's data root.
    const TestSupport::ProgramRun run = TestSupport::RunToEnd(
        {std::string(ZQ_BIN_DIR) + "/table_read", csv, "--library", profile.Path()}, std::chrono::seconds(20));
    ASSERT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output,
        "Столбцы (2): Артикул | Штрихкод\n"
        "Строк: 2; формул без значения: 0; ячеек с ошибкой: 0\n"
        "  [2] A-1 | 4607001234567\n"
        "  [3] A-2 | 4607001234574\n"
        "Параметры: вид «csv», часть нет, лист нет, кодировка «utf8», разделитель «semicolon», заголовок да, первая "
        "строка 1\n"
        "Сохранён набор «товары»\n"
        "В библиотеке наборов: 1\n"
        "  товары ← " + csv + "\n"
        "Описание: лист «», строк 2, столбцов 2\n"
        "Прочитан обратно: совпадает\n"
        "Набор удалён\n"
        "В библиотеке наборов: 0\n");

    // What it left is a library like any other: its previous generation still has the set.
    Tamsel::DataLibrary library(profile.Path());
    EXPECT_TRUE(Tamsel::ManagedStore::SnapshotRows(library.Store().Current()).empty());
    ASSERT_EQ(library.Store().PreviousItems().size(), 1u);
    EXPECT_EQ(library.Read(library.Store().PreviousItems().front()).Rows().size(), 2u);
}
