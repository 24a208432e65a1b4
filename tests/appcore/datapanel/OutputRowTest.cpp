// The label of one output row: used column fields filled and a missing column refused, the GTIN of
// the row written into every marking-code field as 14 digits, a label without one left alone, and
// an unresolved join refused.
#include "appcore/datapanel/OutputRow.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Orvane::Core::Json;
namespace OutputRows = Tamsel::OutputRows;
using Tamsel::TableData;

// Builds a table from plain rows. The keys of the conflicts are row indexes from zero, the same
// indexes that OutputRow takes, not source row numbers.
TableData RowTable(std::vector<std::string> columns, std::vector<TableData::Row> rows, TableData::RowMessages conflicts = {})
{
    TableData::Fields fields;
    // The count is taken before the rows are moved into the shared vector, since the loop below
    // still needs it afterwards.
    const std::size_t count = rows.size();
    fields.Columns = std::make_shared<const TableData::Names>(std::move(columns));
    fields.Rows = std::make_shared<const std::vector<TableData::Row>>(std::move(rows));
    TableData::Numbers numbers;
    for (std::size_t i = 0; i < count; ++i) {
        // Source numbers start at 2, so index 1 is source row 3, which agrees with the join
        // message used in the last test.
        numbers.push_back(static_cast<std::int32_t>(i) + 2);
    }
    fields.SourceRows = std::make_shared<const TableData::Numbers>(std::move(numbers));
    fields.JoinConflicts = std::make_shared<const TableData::RowMessages>(std::move(conflicts));
    return TableData(std::move(fields));
}

// The sample text differs from every cell in these tables, so a field left on its sample would
// fail the text checks.
Json Column(const std::string& name, const std::string& column)
{
    return {{"id", "col-" + name}, {"kind", "column"}, {"name", name}, {"column", column}, {"sample", "образец"}};
}

// The GTIN starts as null, which lets a test tell a field that was written from one left alone.
// Without a remark argument the key is absent, not false.
Json Mark(const std::string& id, std::optional<bool> remark = std::nullopt)
{
    Json mark {{"id", id}, {"kind", "honestSign"}, {"name", "КМ " + id}, {"gtin", nullptr}};
    if (remark) {
        mark["remark"] = *remark;
    }
    return mark;
}

// The single text object decides which fields count as used: a field whose token is not in this
// text is unused.
std::shared_ptr<const Json> RowLabel(Json variables, const std::string& text)
{
    return std::make_shared<const Json>(Json {{"id", "label"}, {"variables", std::move(variables)},
        {"elements", Json::array({{{"id", "t"}, {"kind", "text"}, {"text", text}}})}});
}

// The value is compared as JSON text, so a null reads as null while a string keeps its quotes.
std::string VariableGtin(const Json& document, std::size_t index) { return document["variables"][index]["gtin"].dump(); }

TEST(OutputRow, UsedColumnFieldsTakeTheRowAndAMissingColumnIsRefused)
{
    // The second row has one cell for two columns. The absent price becomes empty text, and the
    // space between the tokens stays, giving "Хлеб " with a trailing space.
    const TableData table = RowTable({"Товар", "Цена"}, {{"Молоко", "99"}, {"Хлеб"}});
    const auto label = RowLabel(Json::array({Column("Товар", "Товар"), Column("Цена", "Цена")}), "{Товар} {Цена}");
    const auto first = OutputRows::OutputRow(label, table, 0);
    EXPECT_EQ((*first)["elements"][0]["text"], "Молоко 99");
    EXPECT_EQ((*OutputRows::OutputRow(label, table, 1))["elements"][0]["text"], "Хлеб ") << "a short row";

    const auto unused = RowLabel(Json::array({Column("Товар", "Товар"), Column("Вес", "Вес")}), "{Товар}");
    EXPECT_NO_THROW(OutputRows::OutputRow(unused, table, 0)) << "a field no object uses needs no column";
    // The same unbound field is refused as soon as the text shows it, and the message names the
    // missing column.
    const auto used = RowLabel(Json::array({Column("Вес", "Вес")}), "{Вес}");
    EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { OutputRows::OutputRow(used, table, 0); }), "Нет столбца «Вес»");
}

TEST(OutputRow, TheRowsGtinGoesIntoEveryMarkingCodeFieldOnlyWhenTheLabelHasOne)
{
    // The header has spaces around it and is in lower case, yet it is found as the GTIN column.
    // The first value also loses its outer spaces before its 13 digits get a leading zero.
    const TableData table = RowTable({"Товар", " гтин "}, {{"Молоко", " 4600000000008 "}, {"Хлеб", "12345678901234567"}, {"Сыр", "46a"}});
    const auto marked = RowLabel(Json::array({Mark("a"), Column("Товар", "Товар"), Mark("b", true)}), "{Товар}");
    const auto first = OutputRows::OutputRow(marked, table, 0);
    EXPECT_EQ(VariableGtin(*first, 0), "\"04600000000008\"") << "13 digits padded";
    // In the given label index 1 is the column field and the second marking-code field is at index
    // 2. In the result the column field is gone from the variables, so the marking-code field
    // moves to index 1.
    EXPECT_EQ(VariableGtin(*first, 1), "\"04600000000008\"") << "the second field, after the column field was fixed";
    EXPECT_EQ(VariableGtin(*OutputRows::OutputRow(marked, table, 1), 0), "\"12345678901234567\"") << "17 digits stay";
    EXPECT_EQ(VariableGtin(*OutputRows::OutputRow(marked, table, 2), 0), "\"46a\"") << "a letter stays";
    EXPECT_EQ(VariableGtin(*marked, 0), "null") << "the given document is unchanged";

    const auto plain = RowLabel(Json::array({Column("Товар", "Товар")}), "{Товар}");
    EXPECT_EQ(OutputRows::RowGtinIndex(*plain, table), -1) << "no marking-code field";
    // The index is that of the table column, and it needs both a marking-code field in the label
    // and a GTIN column in the table.
    EXPECT_EQ(OutputRows::RowGtinIndex(*marked, table), 1);
    EXPECT_EQ(OutputRows::RowGtinIndex(*marked, RowTable({"Товар"}, {{"Молоко"}})), -1) << "no GTIN column";
    // No GTIN clears a value already written: this field held 04600000000008 just before.
    EXPECT_EQ(VariableGtin(*OutputRows::WithRowGtin(first, std::nullopt), 1), "null");
}

TEST(OutputRow, AnUnresolvedJoinIsRefusedWithItsMessage)
{
    // Only index 1 carries a conflict, so the first row still gives its label and the second is
    // refused with the stored message word for word.
    const TableData table = RowTable({"Товар"}, {{"Молоко"}, {"Хлеб"}}, {{1, "Строка 3: нет товара в каталоге"}});
    const auto label = RowLabel(Json::array({Column("Товар", "Товар")}), "{Товар}");
    EXPECT_NO_THROW(OutputRows::OutputRow(label, table, 0));
    EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { OutputRows::OutputRow(label, table, 1); }),
        "Строка 3: нет товара в каталоге");
}

}
