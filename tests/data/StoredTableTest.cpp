// The stored form of a table: the writer's exact bytes and member order, the defaults of a sparse
// file, and the strict reader's refusals, each leaving no table behind.
#include "data/library/DataJson.h"

#include "core/json/Json.h"
#include "core/json/JsonWriter.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Tamsel::DataJson;
using Tamsel::TableData;
using Tamsel::TableImportOptions;

namespace {

// Moves the value into a new const object behind a shared pointer, the form in which the fields
// hold their lists and maps. Each call allocates anew, so two tables built from equal values share
// no pointers and have to be compared by content.
template <typename T> std::shared_ptr<const T> Shared(T value)
{
    return std::make_shared<const T>(std::move(value));
}

// The table behind CsvGoodsBytes: the two have to change together, since the first test compares
// them byte for byte. Members not set here keep their defaults, which the writer still puts out,
// such as "Header":true and "FirstRow":1.
TableData CsvGoods()
{
    TableData::Fields fields;
    fields.Columns = Shared(TableData::Names {"Код", "Цена"});
    fields.Rows = Shared(std::vector<TableData::Row> {{"4607001234567", "1 234,50"}, {"", "кв\"\\\n\t\x01"}});
    // One number for each row, with a gap, so a reader that counted the rows itself instead of
    // reading the numbers would not give 2 and 4.
    fields.SourceRows = Shared(TableData::Numbers {2, 4});
    fields.Import = TableImportOptions {.Kind = "csv", .Encoding = "utf8", .Delimiter = "semicolon"};
    return TableData(std::move(fields));
}

// The members that tell tables apart, as the test compares them (the record's equality is identity).
void ExpectSameMembers(const TableData& a, const TableData& b)
{
    EXPECT_EQ(a.Columns(), b.Columns());
    EXPECT_EQ(a.Rows(), b.Rows());
    EXPECT_EQ(a.SourceRows(), b.SourceRows());
    EXPECT_EQ(a.MissingFormulaValues(), b.MissingFormulaValues());
    EXPECT_EQ(a.Sheet(), b.Sheet());
    // The accessor's result can be null and is dereferenced here, so the lists are compared by
    // content, not by address. Null becomes nullopt, which differs from an empty list: a table
    // without indices does not pass for one with none in the list.
    EXPECT_EQ(a.SourceIndices() ? std::optional(*a.SourceIndices()) : std::nullopt,
        b.SourceIndices() ? std::optional(*b.SourceIndices()) : std::nullopt);
    EXPECT_EQ(a.SourceSchema() ? std::optional(*a.SourceSchema()) : std::nullopt,
        b.SourceSchema() ? std::optional(*b.SourceSchema()) : std::nullopt);
    EXPECT_EQ(a.Import(), b.Import());
    EXPECT_EQ(a.ErrorCells(), b.ErrorCells());
    EXPECT_EQ(a.JoinConflicts(), b.JoinConflicts());
    EXPECT_EQ(a.WithheldCells(), b.WithheldCells());
}

// Also the base of the refusal cases below, which look up pieces of this text and replace them. A
// change of spelling here can leave a case without its piece. Cyrillic letters stand as plain
// UTF-8, while members without a value are written as null and not left out.
const std::string CsvGoodsBytes = "{\"Columns\":[\"Код\",\"Цена\"],\"Rows\":[[\"4607001234567\",\"1 234,50\"],"
                                  "[\"\",\"кв\\\"\\\\\\n\\t\\u0001\"]],\"SourceRows\":[2,4],"
                                  "\"MissingFormulaValues\":0,\"Sheet\":\"\",\"SourceIndices\":null,"
                                  "\"SourceSchema\":null,\"Import\":{\"Kind\":\"csv\",\"SheetPath\":null,"
                                  "\"SheetName\":null,\"Encoding\":\"utf8\",\"Delimiter\":\"semicolon\","
                                  "\"Header\":true,\"FirstRow\":1},\"ErrorCells\":0,\"JoinConflicts\":{},"
                                  "\"WithheldCells\":{}}";

}

TEST(StoredTable, WritesTheElevenKeysInOrderCompactAndReadsThemBack)
{
    const std::string bytes = DataJson::Write(CsvGoods());
    EXPECT_EQ(bytes, CsvGoodsBytes);
    const std::optional<TableData> read = DataJson::ReadStrict(bytes);
    ASSERT_TRUE(read);
    ExpectSameMembers(*read, CsvGoods());
    EXPECT_NO_THROW(read->Validate());

    // The same members in reverse order, at both levels, read back alike.
    const Orvane::Core::Json written = Orvane::Core::Json::parse(bytes);
    // This relies on the Json object keeping the order of insertion. With sorted keys the reversed
    // text would start with "Columns", and the assertion on its beginning would stop the test
    // before it proved nothing about order.
    Orvane::Core::Json reversed = Orvane::Core::Json::object();
    for (auto member = written.crbegin(); member != written.crend(); ++member) {
        reversed[member.key()] = *member;
    }
    Orvane::Core::Json import = Orvane::Core::Json::object();
    for (auto member = written["Import"].crbegin(); member != written["Import"].crend(); ++member) {
        import[member.key()] = *member;
    }
    // Assigning to a key already present changes its value and leaves its place, so Import stays
    // fourth while its own members now run backwards from FirstRow.
    reversed["Import"] = import;
    ASSERT_TRUE(reversed.dump().starts_with(
        "{\"WithheldCells\":{},\"JoinConflicts\":{},\"ErrorCells\":0,\"Import\":{\"FirstRow\""));
    ExpectSameMembers(*DataJson::ReadStrict(reversed.dump()), CsvGoods());
}

TEST(StoredTable, WritesAProjectedJoinedWorkbookTableAndAShopTable)
{
    TableData::Fields fields;
    fields.Columns = Shared(TableData::Names {"B"});
    // A character beyond 16 bits, four bytes in UTF-8, has to survive the round trip.
    fields.Rows = Shared(std::vector<TableData::Row> {{"😀"}});
    fields.SourceRows = Shared(TableData::Numbers {7});
    fields.MissingFormulaValues = 3;
    fields.Sheet = "Лист1";
    // Positions count from zero: index 1 picks "B" out of the source schema {"A", "B"}, which is
    // the single column of this table.
    fields.SourceIndices = Shared(TableData::Numbers {1});
    fields.SourceSchema = Shared(TableData::Names {"A", "B"});
    // A negative first row is written and read back as it stands; this test does not call Validate
    // on the table.
    fields.Import = TableImportOptions {.Kind = "xlsx", .SheetPath = "xl/worksheets/sheet1.xml", .SheetName = "Лист1",
        .Header = false, .FirstRow = -5};
    // The smallest 32-bit value, written as a subtraction because 2147483648 by itself does not
    // fit an int. The refusal cases go one step past the limits.
    fields.ErrorCells = -2147483647 - 1;
    // Given with 7 first, yet written with -1 first; the row numbers become quoted decimal texts,
    // as JSON keys must be texts.
    fields.JoinConflicts = Shared(TableData::RowMessages {{7, "Нет пары"}, {-1, "x"}});
    const TableData joined(fields);
    const std::string bytes = DataJson::Write(joined);
    EXPECT_NE(bytes.find("\"SourceIndices\":[1],\"SourceSchema\":[\"A\",\"B\"]"), std::string::npos);
    EXPECT_NE(bytes.find("\"Header\":false,\"FirstRow\":-5},\"ErrorCells\":-2147483648,"
                         "\"JoinConflicts\":{\"-1\":\"x\",\"7\":\"Нет пары\"},\"WithheldCells\":{}}"),
        std::string::npos);
    ExpectSameMembers(*DataJson::ReadStrict(bytes), joined);

    TableData::Fields shop;
    shop.Columns = Shared(TableData::Names {"Товар"});
    shop.Rows = Shared(std::vector<TableData::Row> {});
    shop.SourceRows = Shared(TableData::Numbers {});
    // Set by hand because the default is an empty text, not the absence of a sheet. Null in the
    // file brings back no sheet, whereas a left-out key brings back "".
    shop.Sheet = std::nullopt;
    const std::string shopBytes = DataJson::Write(TableData(shop));
    EXPECT_NE(shopBytes.find("\"Sheet\":null,\"SourceIndices\":null,\"SourceSchema\":null,\"Import\":null,"),
        std::string::npos);
    EXPECT_FALSE(DataJson::ReadStrict(shopBytes)->Sheet());
}

TEST(StoredTable, RefusesToWriteWithheldCellsAndTextThatIsNoUtf8)
{
    // Starts from the fields of a table known to be writable, so the one changed member is what
    // makes the writer throw.
    TableData::Fields withheld = CsvGoods().Values();
    // A single entry is enough for the refusal; the empty map is written as {}.
    withheld.WithheldCells = Shared(TableData::CellTexts {{{0, 1}, "скрыто"}});
    EXPECT_THROW(DataJson::Write(TableData(withheld)), Orvane::Core::JsonWriteError);

    // In turn: a lead byte without its continuation, an overlong form of "/", an encoded surrogate
    // (U+D800), a value above U+10FFFF (U+110000), and a continuation byte without a lead.
    for (const char* cell : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"}) {
        SCOPED_TRACE(::testing::PrintToString(cell));
        TableData::Fields bad = CsvGoods().Values();
        bad.Rows = Shared(std::vector<TableData::Row> {{"ok", cell}, {"", ""}});
        EXPECT_THROW(DataJson::Write(TableData(bad)), Orvane::Core::JsonWriteError);
    }
}

TEST(StoredTable, ReadsKeysInAnyOrderAndGivesTheDefaultsOfLeftOutMembers)
{
    // The five members given here leave six to their defaults. The conflict key "07" is read as
    // the number 7, so leading zeros are accepted in these keys, though not in JSON numbers.
    const std::optional<TableData> sparse = DataJson::ReadStrict(
        "{\"WithheldCells\":{},\"JoinConflicts\":{\"07\":\"a\"},\"SourceRows\":[1],\"Rows\":[[\"x\"]],"
        "\"Columns\":[\"A\"]}");
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->MissingFormulaValues(), 0);
    EXPECT_EQ(sparse->ErrorCells(), 0);
    EXPECT_EQ(sparse->Sheet(), "");
    EXPECT_FALSE(sparse->SourceIndices());
    EXPECT_FALSE(sparse->SourceSchema());
    EXPECT_FALSE(sparse->Import());
    EXPECT_EQ(sparse->JoinConflicts(), (TableData::RowMessages {{7, "a"}}));

    const std::optional<TableData> options = DataJson::ReadStrict(
        "{\"Import\":{\"Delimiter\":\"tab\",\"Kind\":\"csv\",\"Encoding\":\"utf16\"},\"Columns\":[],\"Rows\":[],"
        "\"SourceRows\":[],\"JoinConflicts\":{},\"WithheldCells\":{}}");
    ASSERT_TRUE(options && options->Import());
    // Header, FirstRow, SheetPath and SheetName are left out of the file and have to equal the
    // defaults of the options record.
    EXPECT_EQ(*options->Import(), (TableImportOptions {.Kind = "csv", .Encoding = "utf16", .Delimiter = "tab"}));

    // Also covers blanks around the object and before a colon, and -0 as a whole number.
    const std::optional<TableData> escaped = DataJson::ReadStrict(
        " {\"Columns\" : [\"\\u00e9\\ud83d\\ude00\\/\\u0000\"],\"Rows\":[],\"SourceRows\":[],\"JoinConflicts\":{},"
        "\"WithheldCells\":{},\"ErrorCells\":-0}\r\n");
    ASSERT_TRUE(escaped);
    // Two bytes for é, four for the emoji made of a surrogate pair, one for the slash and one for
    // NUL make 8. The length is passed because a text built from the bare literal would end at the
    // NUL.
    EXPECT_EQ(escaped->Columns().front(), std::string("é😀/\0", 8));

    // A stored null is valid input that gives no table and does not throw, unlike the malformed
    // files of the next test.
    EXPECT_FALSE(DataJson::ReadStrict("null"));
    EXPECT_FALSE(DataJson::ReadStrict(" null "));
}

TEST(StoredTable, RefusesMalformedAndUnexpectedFilesWithoutATable)
{
    // A valid file with one part replaced.
    const auto with = [](const std::string& from, const std::string& to) {
        std::string bytes = CsvGoodsBytes;
        const std::size_t at = bytes.find(from);
        // A check that does not stop the test, since the fatal kind cannot return from a lambda
        // that gives back a text. If the piece is missing, replace() throws out_of_range, so a
        // case cannot slip through with the file unchanged.
        EXPECT_NE(at, std::string::npos) << from;
        return bytes.replace(at, from.size(), to);
    };
    struct Row {
        const char* why;
        std::string bytes;
    };
    // Each case departs from the valid file in one respect or is no such object at all. Whole
    // numbers have to be spelled as plain digits: 2e0 and 1.0 are refused despite their whole
    // values. 2147483648 and -2147483649 lie one past the 32-bit limits, and the key 4294967296
    // would become 0 if cut to 32 bits. Keys "1" and "01" differ as texts but name the same row,
    // so they count as a repeat.
    const Row rows[] = {
        {"extra key at the top", with("\"ErrorCells\":0", "\"ErrorCells\":0,\"Extra\":1")},
        {"extra key in Import", with("\"FirstRow\":1", "\"FirstRow\":1,\"Quote\":\"\\\"\"")},
        {"Columns in lower case", with("\"Columns\"", "\"columns\"")},
        {"ErrorCells as a text", with("\"ErrorCells\":0", "\"ErrorCells\":\"2\"")},
        {"ErrorCells as a fraction", with("\"ErrorCells\":0", "\"ErrorCells\":2.5")},
        {"ErrorCells with an exponent", with("\"ErrorCells\":0", "\"ErrorCells\":2e0")},
        {"ErrorCells past 32 bits", with("\"ErrorCells\":0", "\"ErrorCells\":2147483648")},
        {"SourceRows below 32 bits", with("[2,4]", "[2,-2147483649]")},
        {"FirstRow as a whole fraction", with("\"FirstRow\":1", "\"FirstRow\":1.0")},
        {"Header as a number", with("\"Header\":true", "\"Header\":1")},
        {"conflict key x", with("\"JoinConflicts\":{}", "\"JoinConflicts\":{\"x\":\"m\"}")},
        {"conflict key with a sign", with("\"JoinConflicts\":{}", "\"JoinConflicts\":{\"+1\":\"m\"}")},
        {"conflict key past 32 bits", with("\"JoinConflicts\":{}", "\"JoinConflicts\":{\"4294967296\":\"m\"}")},
        {"conflict key twice", with("\"JoinConflicts\":{}", "\"JoinConflicts\":{\"1\":\"a\",\"01\":\"b\"}")},
        {"conflict message null", with("\"JoinConflicts\":{}", "\"JoinConflicts\":{\"1\":null}")},
        {"a withheld entry", with("\"WithheldCells\":{}", "\"WithheldCells\":{\"(0, 1)\":\"x\"}")},
        {"withheld cells null", with("\"WithheldCells\":{}", "\"WithheldCells\":null")},
        {"conflicts as an array", with("\"JoinConflicts\":{}", "\"JoinConflicts\":[]")},
        {"Columns null", with("[\"Код\",\"Цена\"]", "null")},
        {"a column name null", with("[\"Код\",\"Цена\"]", "[\"Код\",null]")},
        {"a row null", with("[[\"4607001234567\",\"1 234,50\"],", "[null,")},
        {"a cell as a number", with("\"4607001234567\"", "4607001234567")},
        {"a row nested deeper", with("[\"4607001234567\",", "[[\"4607001234567\"],")},
        {"Header null", with("\"Header\":true", "\"Header\":null")},
        {"MissingFormulaValues null", with("\"MissingFormulaValues\":0", "\"MissingFormulaValues\":null")},
        {"Sheet as an array", with("\"Sheet\":\"\"", "\"Sheet\":[]")},
        {"Import without Kind", with("\"Kind\":\"csv\",", "")},
        {"no Columns", with("\"Columns\":[\"Код\",\"Цена\"],", "")},
        {"no SourceRows", with("\"SourceRows\":[2,4],", "")},
        {"no JoinConflicts", with("\"JoinConflicts\":{},", "")},
        {"no WithheldCells", with(",\"WithheldCells\":{}", "")},
        {"a repeated key", with("\"ErrorCells\":0", "\"ErrorCells\":0,\"ErrorCells\":1")},
        {"a repeated import key", with("\"FirstRow\":1", "\"FirstRow\":1,\"FirstRow\":2")},
        {"a trailing comma", with(",\"WithheldCells\":{}}", ",\"WithheldCells\":{},}")},
        {"a comment", with("{\"Columns\"", "{/* c */\"Columns\"")},
        {"text after the object", CsvGoodsBytes + " {}"},
        {"a NUL after the object", CsvGoodsBytes + std::string(1, '\0') + "x"},
        {"cut short", CsvGoodsBytes.substr(0, CsvGoodsBytes.size() - 1)},
        {"invalid UTF-8 in a cell", with("\"1 234,50\"", "\"\xC3\"")},
        {"a lone surrogate escape", with("\"1 234,50\"", "\"\\ud800\"")},
        {"an array at the root", "[" + CsvGoodsBytes + "]"},
        {"a text at the root", "\"table\""},
        {"deep nesting", std::string(100, '[') + std::string(100, ']')},
        {"a byte-order mark", "\xEF\xBB\xBF" + CsvGoodsBytes},
        {"a leading zero", with("[2,4]", "[02,4]")},
        {"a bare minus", with("[2,4]", "[-,4]")},
        {"an unknown escape", with("\"1 234,50\"", "\"\\x\"")},
        {"a short \\u escape", with("\"1 234,50\"", "\"\\u12\"")},
        {"a raw tab in a text", with("\"1 234,50\"", "\"\t\"")},
        {"a lone low surrogate", with("\"1 234,50\"", "\"\\udc00\"")},
        {"a misspelt literal", with("\"Header\":true", "\"Header\":tru")},
        {"a missing colon", with("\"Header\":true", "\"Header\" true")},
        {"nothing", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Declared outside the checked statement so that it can be looked at after the throw. A
        // reader that returned a table instead would fail both checks.
        std::optional<TableData> read;
        EXPECT_THROW(read = DataJson::ReadStrict(row.bytes), Tamsel::JsonParseError);
        EXPECT_FALSE(read);
    }
}
