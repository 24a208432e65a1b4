// The table record's checks, its import options' checks and its identity equality.
#include "data/TableData.h"

#include "core/services/TamselError.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Tamsel::InvalidDataError;
using Tamsel::TableData;
using Tamsel::TableImportOptions;
using TestSupport::MessageOf;

namespace {

// One text answers for all the shape checks below, so a failing case is told apart by its
// SCOPED_TRACE name and not by the message.
const std::string ShapeMessage = "Не удалось прочитать таблицу. Проверьте её структуру и размер: до 100 000 строк "
                                 "данных и до 1 000 000 ячеек. Если данных больше, разделите таблицу на файлы.";

// FirstRow and Header keep their defaults, and the tests rely on these passing Validate as they
// are.
TableImportOptions Csv() { return {.Kind = "csv", .Encoding = "utf8", .Delimiter = "comma"}; }
// Encoding and Delimiter stay unset, because options of this kind are refused when they carry an
// encoding.
TableImportOptions Xlsx() { return {.Kind = "xlsx", .SheetPath = "xl/worksheets/sheet1.xml", .SheetName = "Лист1"}; }

// A table of `width` columns "c0".. and `height` rows numbered from 1.
TableData::Fields Grid(std::size_t width, std::size_t height)
{
    auto columns = std::make_shared<TableData::Names>();
    for (std::size_t i = 0; i < width; ++i) {
        // The index in the name keeps the names distinct; equal column names would fail validation
        // for a reason the test did not ask for.
        columns->push_back("c" + std::to_string(i));
    }
    auto numbers = std::make_shared<TableData::Numbers>();
    for (std::size_t i = 0; i < height; ++i) {
        // Source rows must start at 1 or later and must not repeat, so a height of 3 gives 1, 2,
        // 3.
        numbers->push_back(static_cast<std::int32_t>(i + 1));
    }
    // Each row has `width` empty strings, so the cells count towards the limits though they hold
    // no text. Sheet is left at its default, an empty text that is present, which is what CSV
    // options need.
    return {
        .Columns = columns,
        .Rows = std::make_shared<std::vector<TableData::Row>>(height, TableData::Row(width)),
        .SourceRows = numbers,
    };
}

// Gives an empty text when the fields pass. The table is built inside the lambda, so a refusal
// from either the constructor or Validate would be reported.
std::string ValidateMessage(const TableData::Fields& fields)
{
    return MessageOf<InvalidDataError>([&] { TableData(fields).Validate(); });
}

}

TEST(TableImportOptions, ValidateGivesTheFirstFailedCheck)
{
    // Each row names the case, the options to check and the exact message expected, empty when
    // they are valid.
    struct Row {
        const char* name;
        TableImportOptions options;
        std::string message;
    };
    // Takes the options by value and returns the changed copy, so a case differs from a valid set
    // just by what its lambda does. `change` is generic because each lambda has its own type.
    auto with = [](TableImportOptions options, auto change) {
        change(options);
        return options;
    };
    const std::string badCsv = "Несовместимые сохранённые параметры CSV";
    const std::string badXlsx = "Несовместимые сохранённые параметры листа XLSX";
    // The first row may be 1 to 1,048,576, and both ends are tried from inside and outside or just
    // past. The case with two faults, kind "ods" and first row 0, fixes the order: the row is
    // checked before the kind. Sheet paths are judged by segment, so "xl/" fails for the empty
    // segment after its slash, as "xl//sheet1.xml" does for the one in its middle.
    const Row rows[] = {
        {"csv", Csv(), ""},
        {"utf16 tab", with(Csv(), [](auto& o) { o.Encoding = "utf16"; o.Delimiter = "tab"; }), ""},
        {"windows1251 semicolon", with(Csv(), [](auto& o) { o.Encoding = "windows1251"; o.Delimiter = "semicolon"; }), ""},
        {"first row 0", with(Csv(), [](auto& o) { o.FirstRow = 0; }), "Неверная первая строка таблицы"},
        {"first row 1048576", with(Csv(), [](auto& o) { o.FirstRow = 1'048'576; }), ""},
        {"first row 1048577", with(Csv(), [](auto& o) { o.FirstRow = 1'048'577; }), "Неверная первая строка таблицы"},
        {"first row before kind", with(Csv(), [](auto& o) { o.Kind = "ods"; o.FirstRow = 0; }),
            "Неверная первая строка таблицы"},
        {"csv without encoding", with(Csv(), [](auto& o) { o.Encoding.reset(); }), badCsv},
        {"csv without delimiter", with(Csv(), [](auto& o) { o.Delimiter.reset(); }), badCsv},
        {"csv encoding case counts", with(Csv(), [](auto& o) { o.Encoding = "UTF8"; }), badCsv},
        {"csv with a sheet name", with(Csv(), [](auto& o) { o.SheetName = "Лист1"; }), badCsv},
        {"xlsx", Xlsx(), ""},
        {"xlsx empty segment", with(Xlsx(), [](auto& o) { o.SheetPath = "xl//sheet1.xml"; }), badXlsx},
        {"xlsx parent segment", with(Xlsx(), [](auto& o) { o.SheetPath = "xl/../sheet1.xml"; }), badXlsx},
        {"xlsx dot segment", with(Xlsx(), [](auto& o) { o.SheetPath = "./sheet1.xml"; }), badXlsx},
        {"xlsx trailing slash", with(Xlsx(), [](auto& o) { o.SheetPath = "xl/"; }), badXlsx},
        {"xlsx rooted", with(Xlsx(), [](auto& o) { o.SheetPath = "/xl/sheet1.xml"; }), badXlsx},
        {"xlsx backslash", with(Xlsx(), [](auto& o) { o.SheetPath = "xl\\sheet1.xml"; }), badXlsx},
        {"xlsx colon", with(Xlsx(), [](auto& o) { o.SheetPath = "c:sheet1.xml"; }), badXlsx},
        {"xlsx empty name", with(Xlsx(), [](auto& o) { o.SheetName = ""; }), badXlsx},
        {"xlsx with encoding", with(Xlsx(), [](auto& o) { o.Encoding = "utf8"; }), badXlsx},
        {"unknown kind", with(Csv(), [](auto& o) { o.Kind = "ods"; }), "Неизвестный вид источника таблицы"},
        {"no kind", with(Csv(), [](auto& o) { o.Kind.reset(); }), "Неизвестный вид источника таблицы"},
        {"kind case counts", with(Csv(), [](auto& o) { o.Kind = "CSV"; }), "Неизвестный вид источника таблицы"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MessageOf<InvalidDataError>([&] { row.options.Validate(); }), row.message);
    }
}

TEST(TableImportOptions, EqualWhenEveryMemberIsEqual)
{
    // Two calls build separate strings, so options compare by value, unlike the tables further
    // down.
    EXPECT_EQ(Csv(), Csv());
    TableImportOptions other = Csv();
    // This differs from Csv() because Header is true by default.
    other.Header = false;
    EXPECT_NE(other, Csv());
    other = Csv();
    // Letter case counts in the comparison, as it does in Validate.
    other.Delimiter = "Comma";
    EXPECT_NE(other, Csv());
}

TEST(TableData, ValidateChecksTheLimitsOfTheShape)
{
    // Width and height are enough to describe a case, since Grid fills in the rest validly.
    struct Row {
        const char* name;
        std::size_t width;
        std::size_t height;
        bool passes;
    };
    // The cell limit is 1,000,000. 16,384 by 61 is 999,424 and passes, while 62 rows make
    // 1,015,808. The other refusals isolate one limit each: 16,385 columns without rows have no
    // cells at all, and 100,001 rows of one column stay far below the cell limit. 100,000 rows of
    // 10 meet the row limit and the cell limit exactly, so both are inclusive.
    const Row rows[] = {
        {"16384 columns, 61 rows (999,424 cells)", 16'384, 61, true},
        {"16384 columns, 62 rows", 16'384, 62, false},
        {"16385 columns", 16'385, 0, false},
        {"no columns", 0, 0, false},
        {"100,000 rows of 10", 10, 100'000, true},
        {"100,001 rows of 1", 1, 100'001, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidateMessage(Grid(row.width, row.height)), row.passes ? "" : ShapeMessage);
    }
}

TEST(TableData, ValidateRefusesInconsistentMembers)
{
    // The change is a plain function pointer, so its lambda cannot capture anything; values a case
    // needs are written inside it.
    struct Row {
        const char* name;
        void (*change)(TableData::Fields&);
        std::string message;
    };
    using F = TableData::Fields;
    using Names = TableData::Names;
    using Numbers = TableData::Numbers;
    // A mismatch between Import and Sheet has its own text, so it cannot be confused with a fault
    // of the shape.
    const std::string sheetMessage = "Сохранённые параметры не соответствуют листу таблицы";
    // Each case starts from three columns c0 to c2, two rows and source rows 1 and 2. Column names
    // are compared with letter case, so "Цена" beside "цена" passes and "Цена" twice does not.
    const Row rows[] = {
        {"as built", [](F&) {}, ""},
        {"names differing in case", [](F& f) { f.Columns = std::make_shared<Names>(Names {"Цена", "цена", "c2"}); }, ""},
        {"equal names", [](F& f) { f.Columns = std::make_shared<Names>(Names {"Цена", "Цена", "c2"}); }, ShapeMessage},
        {"no columns member", [](F& f) { f.Columns = nullptr; }, ShapeMessage},
        {"no rows member", [](F& f) { f.Rows = nullptr; }, ShapeMessage},
        {"no source rows member", [](F& f) { f.SourceRows = nullptr; }, ShapeMessage},
        {"a short row", [](F& f) { f.Rows = std::make_shared<std::vector<TableData::Row>>(2, TableData::Row(2)); },
            ShapeMessage},
        {"fewer source rows than rows", [](F& f) { f.SourceRows = std::make_shared<Numbers>(Numbers {1}); }, ShapeMessage},
        {"equal source rows", [](F& f) { f.SourceRows = std::make_shared<Numbers>(Numbers {4, 4}); }, ShapeMessage},
        {"source row 0", [](F& f) { f.SourceRows = std::make_shared<Numbers>(Numbers {0, 1}); }, ShapeMessage},
        {"source row 1048576", [](F& f) { f.SourceRows = std::make_shared<Numbers>(Numbers {1, 1'048'576}); }, ""},
        {"source row 1048577", [](F& f) { f.SourceRows = std::make_shared<Numbers>(Numbers {1, 1'048'577}); },
            ShapeMessage},
        {"a projection",
            [](F& f) {
                // Three columns drawn from a schema of four. The indices may come in any order,
                // may leave out a schema name (here "c", index 2), and the column names need not
                // match the schema's.
                f.SourceIndices = std::make_shared<Numbers>(Numbers {3, 0, 1});
                f.SourceSchema = std::make_shared<Names>(Names {"a", "b", "c", "d"});
            },
            ""},
        {"index equal to the schema's size",
            [](F& f) {
                // The indices are those of the valid projection, but a schema of three names
                // allows just 0 to 2, so 3 is refused.
                f.SourceIndices = std::make_shared<Numbers>(Numbers {3, 0, 1});
                f.SourceSchema = std::make_shared<Names>(Names {"a", "b", "c"});
            },
            ShapeMessage},
        {"indices without a schema", [](F& f) { f.SourceIndices = std::make_shared<Numbers>(Numbers {0, 1, 2}); },
            ShapeMessage},
        {"a repeated index",
            [](F& f) {
                // Both values fit the schema of three, so the repeated 0 is the one thing wrong.
                f.SourceIndices = std::make_shared<Numbers>(Numbers {0, 0, 1});
                f.SourceSchema = std::make_shared<Names>(Names {"a", "b", "c"});
            },
            ShapeMessage},
        {"a schema with equal names", [](F& f) { f.SourceSchema = std::make_shared<Names>(Names {"a", "a"}); },
            ShapeMessage},
        {"csv with sheet \"\"", [](F& f) { f.Import = Csv(); }, ""},
        {"csv with no sheet",
            [](F& f) {
                f.Import = Csv();
                // An absent sheet is not the same as an empty one: CSV options need the empty text
                // to be there.
                f.Sheet.reset();
            },
            sheetMessage},
        {"csv with a sheet name",
            [](F& f) {
                f.Import = Csv();
                // CSV has no sheets, so a table with CSV options may not name one.
                f.Sheet = "Лист1";
            },
            sheetMessage},
        {"xlsx with its sheet",
            [](F& f) {
                f.Import = Xlsx();
                // The table's sheet must equal the options' SheetName; the case after this leaves
                // it empty and is refused.
                f.Sheet = "Лист1";
            },
            ""},
        {"xlsx with another sheet", [](F& f) { f.Import = Xlsx(); }, sheetMessage},
        {"options checked before the shape",
            [](F& f) {
                // Two faults at once, a missing encoding and no columns. The CSV message must win,
                // which fixes that the import options are checked before the shape.
                f.Import = Csv();
                f.Import->Encoding.reset();
                f.Columns = nullptr;
            },
            "Несовместимые сохранённые параметры CSV"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new grid for each case, so one change cannot leak into the next.
        TableData::Fields fields = Grid(3, 2);
        row.change(fields);
        EXPECT_EQ(ValidateMessage(fields), row.message);
    }
}

TEST(TableData, EqualOnlyWhenTheCollectionsAreTheSameInstances)
{
    const TableData table(Grid(2, 2));
    // Copying a table copies its pointers, not the arrays, so the copy is equal.
    const TableData copy = table;
    EXPECT_EQ(copy, table);

    // The fields share the table's arrays, and Sheet is the single difference. The tables are then
    // unequal, so plain members count in equality as well.
    TableData::Fields changed = table.Values();
    changed.Sheet = "Лист1";
    const TableData renamed(changed);
    EXPECT_NE(renamed, table);
    // Addresses are compared, to show that the rows were shared and not copied.
    EXPECT_EQ(&renamed.Rows(), &table.Rows());
    EXPECT_EQ(&renamed.JoinConflicts(), &table.JoinConflicts());

    // Equal contents in new arrays, and new empty maps, are another table.
    EXPECT_NE(TableData(Grid(2, 2)), TableData(Grid(2, 2)));
    TableData::Fields sameArrays = table.Values();
    // Grid sets no JoinConflicts, yet clearing the pointer here makes the tables unequal. The
    // table therefore holds a map of its own when given none, and a table built from nullptr gets
    // another instance.
    sameArrays.JoinConflicts = nullptr;
    EXPECT_NE(TableData(sameArrays), table);
}
