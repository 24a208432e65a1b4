// Workbooks saved by LibreOffice Calc and by openpyxl read as LibreOffice shows them: its texts of
// every sheet were captured once into CSV files beside the fixtures (data/xlsx/make-fixtures.py).
#include "data/xlsx/Workbook.h"

#include "core/services/TamselError.h"
#include "data/TableReader.h"
#include "support/Failures.h"
#include "support/SpawnedProgram.h"

#include <gtest/gtest.h>


using Tamsel::InvalidDataError;
using Tamsel::Paths;
using Tamsel::TableData;
using Tamsel::TableReader;

namespace {

const std::string Fixtures = std::string(ZQ_TEST_DATA_DIR) + "/xlsx/";

// LibreOffice's texts as a table: read by the CSV reader, its booleans in the words the table
// uses and its error values empty, as the workbook reader gives them. LibreOffice groups digits
// with ru-RU's no-break space, the table with a plain one (a choice of SpreadsheetFormat).
std::vector<TableData::Row> ShownByLibreOffice(const std::string& sheet, TableData::Names& columns)
{
    const std::vector<unsigned char> bytes = TableReader::ReadCsvFile(Fixtures + "libreoffice-goods-" + sheet + ".csv");
    const TableData shown = TableReader::CSV(bytes);
    columns = shown.Columns();
    std::vector<TableData::Row> rows = shown.Rows();
    for (TableData::Row& row : rows) {
        for (std::string& cell : row) {
            cell = cell == "ИСТИНА" ? "Да" : cell == "ЛОЖЬ" ? "Нет" : cell.starts_with("#") ? "" : cell;
            for (std::size_t at = cell.find("\u00A0"); at != std::string::npos; at = cell.find("\u00A0", at)) {
                cell.replace(at, 2, " ");
            }
        }
    }
    return rows;
}

TableData ReadSheet(const std::string& workbookFile, const std::string& sheetName)
{
    TableReader::Workbook workbook(Paths::Selection(Fixtures + workbookFile, false));
    for (const auto& sheet : workbook.Sheets()) {
        if (sheet.Name == sheetName) {
            return workbook.Read(sheet.Path);
        }
    }
    throw std::runtime_error("no sheet " + sheetName);
}

}

TEST(WorkbookFixtures, LibreOfficeWorkbookReadsAsLibreOfficeShowsIt)
{
    for (const std::string sheet : {"Товары", "Итоги"}) {
        SCOPED_TRACE(sheet);
        TableData::Names columns;
        const std::vector<TableData::Row> shown = ShownByLibreOffice(sheet, columns);
        const TableData table = ReadSheet("libreoffice-goods.xlsx", sheet);
        EXPECT_EQ(table.Columns(), columns);
        EXPECT_EQ(table.Rows(), shown);
        EXPECT_EQ(table.MissingFormulaValues(), 0);
    }
    EXPECT_EQ(ReadSheet("libreoffice-goods.xlsx", "Итоги").ErrorCells(), 1);
    EXPECT_EQ(TestSupport::MessageOf<InvalidDataError>([] { ReadSheet("libreoffice-goods.xlsx", "Пустой"); }),
        "Таблица пуста");
}

TEST(WorkbookFixtures, OpenpyxlWorkbookShowsTheSameWithItsFormulasEmpty)
{
    TableData::Names columns;
    std::vector<TableData::Row> expected = ShownByLibreOffice("Товары", columns);
    for (TableData::Row& row : expected) {
        row[6].clear();
    }
    const TableData goods = ReadSheet("openpyxl-goods.xlsx", "Товары");
    EXPECT_EQ(goods.Columns(), columns);
    EXPECT_EQ(goods.Rows(), expected);
    // openpyxl stores no result of its formulas, only an empty value.
    EXPECT_EQ(goods.MissingFormulaValues(), 4);
    const TableData totals = ReadSheet("openpyxl-goods.xlsx", "Итоги");
    EXPECT_EQ(totals.MissingFormulaValues(), 4);
    EXPECT_EQ(totals.Rows().back(), (TableData::Row {"Проверено", "Да"}));
}

TEST(WorkbookFixtures, TableReadPrintsTheSheetsAndTheTable)
{
    const TestSupport::ProgramRun run = TestSupport::RunToEnd(
        {std::string(ZQ_BIN_DIR) + "/table_read", Fixtures + "libreoffice-goods.xlsx", "--rows", "1"},
        std::chrono::seconds(20));
    ASSERT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output,
        "Листы:\n"
        "  Товары (xl/worksheets/sheet1.xml)\n"
        "  Итоги (xl/worksheets/sheet2.xml)\n"
        "  Пустой (xl/worksheets/sheet3.xml)\n"
        "Лист Товары:\n"
        "Столбцы (10): Артикул | Наименование | Поступление | Время | Цена | Скидка | Итого | В наличии | Штрихкод | "
        "Вес, кг\n"
        "Строк: 4; формул без значения: 0; ячеек с ошибкой: 0\n"
        "  [2] A-001 | Футболка хлопковая | 05.03.2024 | 06:30:00 | 1 234,50 ₽ | 15,0% | 1 049 руб. | Да | "
        "4607001234567 | 0,250\n"
        "Параметры: вид «xlsx», часть «xl/worksheets/sheet1.xml», лист «Товары», кодировка нет, разделитель нет, "
        "заголовок да, первая строка 1\n");
}
