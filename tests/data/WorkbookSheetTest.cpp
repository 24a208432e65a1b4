// Reading a sheet: cell types, shared and inline strings, addresses and row numbers, the sheet's
// limits, number formats routed by style, reading again, stopping and the caller's budget.
#include "data/xlsx/Workbook.h"

#include "XlsxTestWorkbooks.h"
#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "data/formats/SpreadsheetFormat.h"
#include "support/Failures.h"
#include "support/TempFolder.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <system_error>
#include <thread>

using Orvane::Core::OperationAccounting;
using Tamsel::InvalidDataError;
using Tamsel::Paths;
using Tamsel::SpreadsheetFormat;
using Tamsel::TableData;
using Tamsel::TableReader;
using TestSupport::Repeated;
using XlsxTestWorkbooks::Entries;
using XlsxTestWorkbooks::ReadFirstSheet;
using XlsxTestWorkbooks::Refusal;
using XlsxTestWorkbooks::SharedStringsXml;
using XlsxTestWorkbooks::StylesXml;
using XlsxTestWorkbooks::Workbook;
using XlsxTestWorkbooks::With;

namespace {

using Rows = std::vector<TableData::Row>;

// Builds small XLSX books in a temporary folder and checks what the workbook reader makes of a
// sheet, from cell text to the errors it raises. The helpers below turn short values into row XML,
// which Workbook wraps into a book and With adjusts by swapping a part. Many cases then go through
// ReadFirstSheet for the table or Refusal for the message, while the tests of repeated reads,
// stopping and budgets hold one open book themselves. A read takes the first row as column names
// unless told otherwise, so the expected row counts are one lower than the rows written.
const std::string DamagedText = "Файл Excel повреждён. Откройте его в Excel и сохраните заново.";
const std::string BadAddress
    = "Адрес ячейки указан неверно или повторяется. Сохраните лист как новую книгу XLSX или файл CSV.";
const std::string BadRowNumber
    = "В книге XLSX неверно указан номер строки. Откройте лист в Excel и сохраните новую копию.";
// 1 016 384 is 1 000 000 plus 16 384, so a header across the widest sheet fits on top of a full
// million data cells.
const std::string SheetRange = "Диапазон листа слишком велик: при чтении допускается до 1 016 384 ячеек вместе с "
                               "заголовком и пустыми ячейками между данными. Удалите лишние строки и столбцы или "
                               "разделите лист на части.";
const std::string TableRange = "Диапазон таблицы слишком велик. Оставьте до 100 000 строк данных и до 1 000 000 ячеек. "
                               "Остальные данные сохраните отдельно.";

// Both arguments go into the markup unescaped, so text holding & or < must come already escaped.
// The address is not checked either, which lets RefusedCells pass XFE1 or a repeated B1.
std::string Text(const std::string& address, const std::string& text)
{
    return "<c r=\"" + address + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A row of inline strings addressed from column A.
std::string HeaderRow(const std::vector<std::string>& names)
{
    std::string row = "<row r=\"1\">";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // One letter per column limits this to 26 names, A to Z; a 27th would give '[' instead of
        // AA.
        row += Text(std::string(1, static_cast<char>('A' + i)) + "1", names[i]);
    }
    return row + "</row>";
}

// Rows of one boolean cell without addresses.
std::string BooleanRows(int count, int cellsPerRow = 1)
{
    // Neither the row nor its cells carry an r, so the reader numbers them itself: BooleanRows(3)
    // is read as a header in row 1 and data in rows 2 and 3.
    const std::string row = "<row>" + Repeated("<c t=\"b\"><v>1</v></c>", cellsPerRow) + "</row>";
    return Repeated(row, count);
}

}

TEST(WorkbookSheet, CellTypes)
{
    TempFolder folder;
    const std::string rows = HeaderRow({"b1", "b0", "e", "f", "fv", "d", "str", "s", "rich", "n", "f empty", "str empty"})
        + "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"b\"><v>0</v></c>"
          "<c r=\"C2\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D2\"><f>A2+1</f></c><c r=\"E2\"><f>1+1</f><v>2</v></c>"
          "<c r=\"F2\" t=\"d\"><v>2024-03-05T10:00:00</v></c><c r=\"G2\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>"
          "<c r=\"H2\" t=\"s\"><v>1</v></c>"
          "<c r=\"I2\" t=\"inlineStr\"><is><r><t>Жир</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">ный </t></r>"
          "<r><t>шрифт</t></r></is></c><c r=\"J2\"><v>12.5</v></c>"
          "<c r=\"K2\"><f>A2*2</f><v></v></c><c r=\"L2\" t=\"str\"><f>\"\"</f><v></v></c></row>";
    // H2 holds index 1, counted from zero, so it takes the second item. The runs 東 and 京 are
    // joined and the phonetic text in rPh is appended too, which is why the expected cell is
    // 東京とうきょう.
    const Entries entries = With(Workbook({rows}), "xl/sharedStrings.xml",
        SharedStringsXml({"<t>первый</t>", "<r><t>東</t></r><r><t>京</t></r><rPh sb=\"0\" eb=\"2\"><t>とうきょう</t></rPh>"}));
    const TableData table = ReadFirstSheet(folder, entries);
    EXPECT_EQ(table.Rows(), (Rows {{"Да", "Нет", "", "", "2", "2024-03-05T10:00:00", "ab", "東京とうきょう", "Жирный шрифт", "12,5", "", ""}}));
    // The error in C2 comes out as an empty cell, so this counter is what tells it from a blank
    // one.
    EXPECT_EQ(table.ErrorCells(), 1);
    // No v, and an empty v of a formula that is not text (openpyxl writes those): an empty text
    // result is stored as an empty v, and is a result.
    EXPECT_EQ(table.MissingFormulaValues(), 2);
    EXPECT_EQ(table.Sheet(), "Лист1");
    // The fields not named here keep their defaults, so the comparison also checks that a plain
    // read records the default header and first row.
    const Tamsel::TableImportOptions expected {.Kind = "xlsx", .SheetPath = "xl/worksheets/sheet1.xml", .SheetName = "Лист1"};
    EXPECT_EQ(table.Import(), expected);
}

TEST(WorkbookSheet, NumbersGoThroughTheirStylesFormat)
{
    TempFolder folder;
    const std::string rows = HeaderRow({"date", "amount", "plain", "outside", "no id"})
        + "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45356</v></c><c r=\"B2\" s=\"2\"><v>1234.5</v></c>"
          "<c r=\"C2\"><v>0.25</v></c><c r=\"D2\" s=\"9\"><v>7</v></c><c r=\"E2\" s=\"3\"><v>3.5</v></c></row>";
    const std::string code = "#,##0.00\\ [$₽-419]";
    // A cell's s counts xf entries from zero: s=1 reaches id 14 despite the spaces, s=2 reaches
    // 164 despite the plus sign, s=3 has no id and s=9 is past the end. Id 164 is declared twice
    // and the expected amount uses the second code, so the later declaration must win.
    const Entries entries = With(Workbook({rows}), "xl/styles.xml",
        StylesXml("<numFmt numFmtId=\"164\" formatCode=\"0.0\"/><numFmt numFmtId=\"164\" formatCode=\"" + code + "\"/>",
            {"numFmtId=\"0\"", "numFmtId=\" 14 \"", "numFmtId=\"+164\"", "applyNumberFormat=\"1\""}));
    const TableData table = ReadFirstSheet(folder, entries);
    // The expected text comes from SpreadsheetFormat itself, so this test checks which id, code
    // and date system reach the formatter, not how it formats. value() throws if Show gives no
    // text, which fails the test.
    const auto shown = [](const char* raw, int id, std::optional<std::string_view> custom, bool date1904 = false) {
        return SpreadsheetFormat::Show(std::string_view(raw), id, custom, date1904).value();
    };
    // C2 without a style and D2 with a style past the end are shown as plain numbers instead of
    // being refused.
    EXPECT_EQ(table.Rows(),
        (Rows {{shown("45356", 14, std::nullopt), shown("1234.5", 164, code), "0,25", "7", shown("3.5", 0, std::nullopt)}}));
    // The 1904 flag of the workbook part goes with every number.
    const TableData in1904 = ReadFirstSheet(folder,
        With(entries, "xl/workbook.xml", XlsxTestWorkbooks::WorkbookXml({"Лист1"}, "<workbookPr date1904=\"true\"/>")));
    EXPECT_EQ(in1904.Rows()[0][0], shown("45356", 14, std::nullopt, true));
}

TEST(WorkbookSheet, AddressesAndRowNumbers)
{
    TempFolder folder;
    // Without r the cells fill 0, 1, 2; BC is column 54; row 3 and the empty row 5 leave no trace.
    const std::string rows = "<row r=\"1\"><c t=\"inlineStr\"><is><t>А</t></is></c><c t=\"inlineStr\"><is><t>Б</t></is></c>"
                             "</row><row r=\"2\">"
        + Text("B2", "b") + "</row><row r=\"4\">" + Text("bc4", "bc") + "</row><row r=\"5\"/>";
    const TableData table = ReadFirstSheet(folder, Workbook({rows}));
    // ASSERT ends the test here if the width is wrong, because the lines below index up to column
    // 54 and would run past the end of a narrower table. The lower-case bc4 must count the same as
    // BC4.
    ASSERT_EQ(table.Columns().size(), 55u);
    EXPECT_EQ(table.Columns()[1], "Б");
    EXPECT_EQ(table.Rows()[0][1], "b");
    EXPECT_EQ(table.Rows()[1][54], "bc");
    EXPECT_EQ(table.SourceRows(), (TableData::Numbers {2, 4}));
    // Rows without a number take the count of rows kept so far + 1.
    EXPECT_EQ(ReadFirstSheet(folder, Workbook({BooleanRows(3)})).SourceRows(), (TableData::Numbers {2, 3}));

    // XFD is 24 x 676 + 6 x 26 + 4 = 16,384, the last column accepted; RefusedCells tries the next
    // one, XFE. A single cell there is enough to make the table that wide.
    const TableData widest = ReadFirstSheet(folder, Workbook({"<row r=\"1\">" + Text("XFD1", "последний") + "</row>"}));
    EXPECT_EQ(widest.Columns().size(), 16'384u);
    EXPECT_EQ(widest.Columns().back(), "последний");
}

TEST(WorkbookSheet, RefusedCells)
{
    struct Row {
        const char* name;
        std::string rows;
        std::string refusal;
    };
    // In the third case the cell without r has already taken column A, so the explicit A1 repeats
    // it. Eight letters Z come to over 200 billion, which must be refused and not wrap round to a
    // valid column. The shared string case fails even at index 0, because Workbook writes no
    // shared strings part. In the last case SheetXml still adds its closing tags, which then meet
    // an open cell and row.
    const std::vector<Row> rows {
        {"XFE", "<row r=\"1\">" + Text("XFE1", "x") + "</row>", BadAddress},
        {"B1 twice", "<row r=\"1\">" + Text("A1", "a") + Text("B1", "b") + Text("B1", "c") + "</row>", BadAddress},
        {"after cells without r", "<row><c t=\"b\"><v>1</v></c>" + Text("A1", "a") + "</row>", BadAddress},
        {"letters past 32 bits", "<row r=\"1\">" + Text("ZZZZZZZZ1", "x") + "</row>", DamagedText},
        {"row 0", "<row r=\"0\">" + Text("A1", "x") + "</row>", BadRowNumber},
        {"row 1,048,577", "<row r=\"1048577\">" + Text("A1", "x") + "</row>", BadRowNumber},
        {"a type of its own", "<row r=\"1\"><c r=\"A1\" t=\"x\"><v>1</v></c></row>",
            "Не удалось прочитать ячейку XLSX: тип «x» не поддерживается. Сохраните лист как CSV и повторите импорт."},
        {"no such shared string", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
            "Не удалось прочитать текст ячейки в книге XLSX. Сохраните нужный лист как новый файл XLSX или CSV."},
        {"an undeclared entity", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&lol;</v></c></row>", DamagedText},
        {"cut short", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>1</v>", DamagedText},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Refusal(folder, Workbook({row.rows})), row.refusal);
    }
    EXPECT_EQ(Refusal(folder, With(Workbook({""}), "xl/worksheets/sheet1.xml",
                                  "<!DOCTYPE lolz [<!ENTITY lol \"lol\">]>" + XlsxTestWorkbooks::SheetXml(""))),
        DamagedText);
}

TEST(WorkbookSheet, StylesThatAreDamagedOrIncomplete)
{
    TempFolder folder;
    const std::string rows = "<row r=\"1\"><c r=\"A1\" s=\"0\"><v>1.5</v></c></row>";
    // A numFmt without formatCode, or with an id that is not a number, makes the whole book
    // damaged even though no xf refers to it: the xf list is empty in both cases.
    EXPECT_EQ(Refusal(folder, With(Workbook({rows}), "xl/styles.xml", StylesXml("<numFmt numFmtId=\"164\"/>", {}))),
        DamagedText);
    EXPECT_EQ(Refusal(folder,
                  With(Workbook({rows}), "xl/styles.xml", StylesXml("<numFmt numFmtId=\"x\" formatCode=\"0\"/>", {}))),
        DamagedText);
    // An xf without numFmtId, or with one that does not parse, shows the general form.
    for (const char* style : {"fontId=\"1\"", "numFmtId=\"two\""}) {
        const Entries entries = With(Workbook({rows}), "xl/styles.xml", StylesXml("", {style}));
        // The only row is the header, so the formatted number appears as the column name.
        EXPECT_EQ(ReadFirstSheet(folder, entries).Columns(), (TableData::Names {"1,5"}));
    }
}

TEST(WorkbookSheet, TheRangeCheckComesBeforeNormalisation)
{
    TempFolder folder;
    // Column ALL is 999: 1,016 rows x 1,000 = 1,016,000 cells pass the sheet's range, and
    // normalisation then refuses 1,015 data rows x 1,000 columns.
    std::string rows;
    // One cell per row, far to the right, makes the range 1,000 columns wide while storing about a
    // thousand cells, so the limit on stored cells stays out of play.
    for (int r = 1; r <= 1'016; ++r) {
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"ALL" + std::to_string(r) + "\" t=\"b\"><v>1</v></c></row>";
    }
    EXPECT_EQ(Refusal(folder, Workbook({rows})), TableRange);
    // One more row gives 1,017 x 1,000 = 1,017,000 cells, over 1,016,384, so the refusal now comes
    // from the sheet's range and the message changes.
    rows += "<row r=\"1017\"><c r=\"ALL1017\" t=\"b\"><v>1</v></c></row>";
    EXPECT_EQ(Refusal(folder, Workbook({rows})), SheetRange);
}

TEST(WorkbookSheet, CellAndRowLimits)
{
    TempFolder folder;
    // 61 full rows of 16,384 cells and a 62nd: 1,015,808 stored cells inside the range.
    EXPECT_EQ(Refusal(folder, Workbook({BooleanRows(62, 16'384)})),
        "На листе больше 1 000 000 ячеек с записями. Удалите лишние ячейки или разделите данные на несколько файлов.");
    // One header and 100,000 data rows are exactly the limit, and the refusal below needs just one
    // row more. A single cell per row keeps the cell limits out of the way.
    const TableData full = ReadFirstSheet(folder, Workbook({BooleanRows(100'001)}));
    EXPECT_EQ(full.Rows().size(), 100'000u);
    EXPECT_EQ(full.SourceRows().back(), 100'001);
    EXPECT_EQ(Refusal(folder, Workbook({BooleanRows(100'002)})),
        "В таблице больше 100 000 строк данных. Разделите её на несколько файлов.");
}

TEST(WorkbookSheet, ReadsAgainAndAnySheetOfTheBook)
{
    TempFolder folder;
    const Entries entries = Workbook({HeaderRow({"Первый"}) + "<row r=\"2\">" + Text("A2", "1") + "</row>",
        HeaderRow({"Второй"}) + "<row r=\"3\">" + Text("A3", "2") + "</row>"});
    // One object serves all the reads below, so an earlier read must leave nothing behind that
    // changes a later one.
    TableReader::Workbook workbook(Paths::Selection(XlsxTestWorkbooks::Save(folder, entries), false));
    const TableData first = workbook.Read("xl/worksheets/sheet1.xml");
    const TableData again = workbook.Read("xl/worksheets/sheet1.xml");
    EXPECT_EQ(first.Rows(), again.Rows());
    // Equal rows do not make equal tables: the comparison tells two separate reads apart even when
    // their content is the same.
    EXPECT_FALSE(first == again);
    // The last two arguments turn the header off and start at row 3. The name in row 1 is
    // therefore skipped, the column gets a generated name and A3 becomes data.
    const TableData second = workbook.Read("xl/worksheets/sheet2.xml", {}, nullptr, false, 3);
    EXPECT_EQ(second.Columns(), (TableData::Names {"Столбец 1"}));
    EXPECT_EQ(second.Rows(), (Rows {{"2"}}));
    EXPECT_EQ(second.Sheet(), "Лист2");
    EXPECT_EQ(second.Import()->FirstRow, 3);
    EXPECT_FALSE(second.Import()->Header);
    EXPECT_EQ(TestSupport::MessageOf<InvalidDataError>([&] { workbook.Read("xl/worksheets/sheet3.xml"); }),
        "Лист не принадлежит книге");
}

TEST(WorkbookSheet, AStopEndsTheReadMidSheetAndTheBookReadsOn)
{
    TempFolder folder;
    // 99,000 x 10 = 990,000 cells stay just inside the limits of 100,000 data rows and 1,000,000
    // cells, so the read lasts long without being refused for its size.
    const Entries entries = Workbook({BooleanRows(99'000, 10)});
    TableReader::Workbook workbook(Paths::Selection(XlsxTestWorkbooks::Save(folder, entries), false));
    std::stop_source stop;
    OperationAccounting accounting;
    // Declared after the stop source it refers to, so it is joined and destroyed first if the test
    // leaves early. The 30 ms must end while the read is still running; if the read finishes
    // first, the ADD_FAILURE below reports it.
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        stop.request_stop();
    });
    try {
        workbook.Read("xl/worksheets/sheet1.xml", stop.get_token(), &accounting);
        ADD_FAILURE() << "the read ended before the stop";
    } catch (const std::system_error& stopped) {
        EXPECT_EQ(stopped.code(), std::errc::operation_canceled);
    }
    stopper.join();
    // Reading the same sheet without a token shows that the interrupted read did not leave the
    // book half way through. 99,000 rows less the header give 98,999.
    EXPECT_EQ(workbook.Read("xl/worksheets/sheet1.xml").Rows().size(), 98'999u);
}

TEST(WorkbookSheet, TheCallersBudgetOverflowPassesWithItsCode)
{
    TempFolder folder;
    TableReader::Workbook workbook(
        Paths::Selection(XlsxTestWorkbooks::Save(folder, Workbook({BooleanRows(10, 3)})), false));
    OperationAccounting accounting;
    // Leaves 70,000 of the caller's budget, which is less than a read of even this 10 x 3 sheet
    // reserves, so the overflow arises inside the read and not in this call.
    accounting.Reserve(OperationAccounting::Cap - 70'000);
    EXPECT_EQ(TestSupport::CodeOf([&] { workbook.Read("xl/worksheets/sheet1.xml", {}, &accounting); }),
        "OPERATION_STAGING_CAP");
    // The read's own budget is a fresh one each time.
    EXPECT_EQ(workbook.Read("xl/worksheets/sheet1.xml").Rows().size(), 9u);
}

TEST(WorkbookSheet, TheNumberCodesTranslatedAreChargedToTheRead)
{
    // Distinct codes that all show "7": each one's translation is kept for the whole read.
    constexpr int CodeCount = 120;
    std::string codes;
    std::vector<std::string> styles;
    std::string cells;
    std::int64_t codeCharacters = 0;
    for (int i = 0; i < CodeCount; ++i) {
        // Each pair of entities decodes to an empty quoted literal, which lengthens the code
        // without changing what it shows. The codes therefore differ by length alone.
        const std::string code = "0" + Repeated("&quot;&quot;", i + 1);
        // Counts characters after decoding: one for the 0 and two per pair, so 3 for i = 0, 241
        // for i = 119 and 14,640 in total.
        codeCharacters += 1 + 2 * (i + 1);
        codes += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"" + code + "\"/>";
        styles.push_back("numFmtId=\"" + std::to_string(164 + i) + "\"");
        cells += "<row><c s=\"" + std::to_string(i) + "\"><v>7</v></c></row>";
    }
    // Each call has its own folder, book and accounting, so the two results share no charges.
    // Checks in here must be EXPECT, because ASSERT returns without a value and would not compile
    // in a lambda that returns one.
    const auto charged = [&](const std::string& sheetCells) {
        TempFolder folder;
        const Entries entries = With(Workbook({sheetCells}), "xl/styles.xml", StylesXml(codes, styles));
        TableReader::Workbook workbook(Paths::Selection(XlsxTestWorkbooks::Save(folder, entries), false));
        OperationAccounting accounting;
        const TableData table = workbook.Read("xl/worksheets/sheet1.xml", {}, &accounting);
        EXPECT_EQ(table.Rows().size(), static_cast<std::size_t>(CodeCount - 1));
        EXPECT_EQ(table.Rows().back()[0], "7");
        return accounting.Reserved();
    };
    // This sheet has the same number of rows, the same values and the same styles part, so what
    // sets the other one apart is the number of codes in use. The difference must reach 64 x
    // 14,640 = 936,960.
    const std::string oneCode = Repeated("<row><c s=\"0\"><v>7</v></c></row>", CodeCount);
    EXPECT_GE(charged(cells) - charged(oneCode), 64 * codeCharacters);
}
