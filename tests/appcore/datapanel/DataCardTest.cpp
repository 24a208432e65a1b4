// A data card's texts without widgets: the leading field's source lines and their problems, the
// value that prints for the row (free codes, samples, counters, the group separator), the barcode
// verdicts and a marking code's parts, the row stepper's caption and its wrap.
#include "appcore/datapanel/DataCard.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/datapanel/ColumnSource.h"
#include "appcore/fields/FieldMaking.h"
#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DataCardTesting {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Tamsel::HonestProduct;
using Tamsel::LabelCodeProduct;
using Tamsel::TableData;
using Tamsel::FieldMaking;
using namespace Tamsel::PanelTexts;

// The 14-digit form of the 13-digit GTIN in the fixture table's first row, so a match with that
// row also shows that the cell is padded with a leading zero.
constexpr const char* Gtin = "04601234567893";
// (01), (21) with 13 characters: 31 in all.
constexpr const char* Code31 = "0104601234567893211234567890123";

// The product counts and the free codes are separate members, and nothing keeps them in step. A
// test can therefore report one free code while FirstFree finds none, which is how the sample
// value is reached.
class FakeCodes final : public Tamsel::CardCodes {
public:
    std::vector<LabelCodeProduct> LabelCodes(const Json&) const override { return label; }
    std::vector<HonestProduct> Products() const override { return products; }
    std::optional<std::string> FirstFree(std::string_view gtin) const override
    {
        const auto found = free.find(std::string(gtin));
        return found == free.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

    std::vector<LabelCodeProduct> label;
    std::vector<HonestProduct> products;
    std::map<std::string, std::string> free;
};

TableData Table(std::vector<std::string> columns, std::vector<TableData::Row> rows)
{
    TableData::Fields fields;
    // Every row gets the same source number, and the count must be taken before the rows are moved
    // away two lines below.
    fields.SourceRows = std::make_shared<const TableData::Numbers>(rows.size(), 2);
    fields.Columns = std::make_shared<const TableData::Names>(std::move(columns));
    fields.Rows = std::make_shared<const std::vector<TableData::Row>>(std::move(rows));
    return TableData(std::move(fields));
}

// The name is what a token in braces refers to, and the column is what the table is searched for.
// They may differ, and the source-line test uses that to tell which one a message shows.
Json Column(const std::string& name, const std::string& column)
{
    Json field = FieldMaking::NewField("column", name);
    field["column"] = column;
    return field;
}

// The field's name is fixed, so an object that uses it must contain the token {Код Честного
// знака}. The GTIN given here is only the field's own one, which a GTIN cell in the table can
// override.
Json Honest(const std::string& gtin)
{
    Json field = FieldMaking::NewField("honestSign", "Код Честного знака");
    field["gtin"] = gtin;
    return field;
}

Json Text(const std::string& text)
{
    return {{"id", "t"}, {"kind", "text"}, {"text", text}};
}

// The value may hold tokens, which are filled in before it is encoded. The size is the same for
// all kinds, so verdicts in these tests differ by kind and value only.
Json Barcode(const std::string& kind, const std::string& value)
{
    return {{"id", "b"}, {"kind", kind}, {"barcodeValue", value}, {"widthMM", 30}, {"heightMM", 20}};
}

// One label with one object and its fields, the cards' inputs over it.
class DataCardTest : public testing::Test {
protected:
    // Builds a new label and points the inputs at it. It must run before Card, and again for each
    // new object, while source, table, row and codes can be changed between calls without it.
    void Label(Json object, std::vector<Json> fields)
    {
        Json document = {{"id", "label"}, {"elements", Json::array({object})}, {"variables", Json::array()}};
        for (Json& field : fields) {
            document["variables"].push_back(std::move(field));
        }
        // The fixture keeps its own share of the document because inputs.Object is a bare pointer
        // into it. Replacing the document ends the old one's life here unless another owner
        // remains, so the object has to be set again right after.
        document_ = std::make_shared<const Json>(std::move(document));
        inputs.Document = document_;
        // Taken from the stored document and not from the parameter, which is gone when Label
        // returns.
        inputs.Object = &(*document_)["elements"][0];
        // The slot is dereferenced without a check, so the object must be of a kind that has one,
        // as the text and barcode objects here do.
        inputs.Slot = std::string(*DocumentFields::Slot(*inputs.Object));
    }

    // Builds the card from the current inputs. When there is none it records a failure and returns
    // an empty card, because a fatal assertion cannot be used in a function that returns a value.
    DataCard Card() const
    {
        const std::optional<DataCard> card = BuildDataCard(inputs);
        EXPECT_TRUE(card.has_value());
        return card.value_or(DataCard {});
    }

    // Joins the runs into one string and puts bold ones between asterisks, so the expected texts
    // check the emphasis as well as the words.
    static std::string Joined(const std::vector<CardRun>& runs)
    {
        std::string text;
        for (const CardRun& run : runs) {
            text += run.Bold ? "*" + run.Text + "*" : run.Text;
        }
        return text;
    }

    // Declared first, so it is constructed before the other members of the fixture and destroyed
    // after them.
    const Orvane::Core::ScopedServices services_;
    const Json goods = {{"id", "goods"}, {"name", "Товары"}};
    const Json sizes = {{"id", "sizes"}, {"name", "Размеры"}};
    std::vector<Json> library {goods, sizes};
    std::map<std::string, std::string> joined {{"Размер", "sizes"}};
    // The rows differ on purpose: the first is complete, the second has no GTIN, and the third has
    // neither an article nor a name that is more than blanks. The marking-code cases pick a
    // fallback by choosing a row.
    TableData table = Table({"Артикул", "Название", "Размер", "GTIN"},
        {{"A-1", "Чай", "S", "4601234567893"}, {"A-17", "Кофе", "M", ""}, {"", "  ", "L", "4600000000008"}});
    FakeCodes codes;
    // Holds pointers to the members above, so a test that changes codes or table is seen by the
    // next Card call. Row counts from zero: the default 1 is the "Кофе" row, shown to the user as
    // row 2.
    CardInputs inputs {
        .Source = &goods,
        .Table = &table,
        .Row = 1,
        .Library = &library,
        .JoinedSources = &joined,
        .Codes = &codes,
        .SourceName = [](const Json& entry) { return entry.at("name").get<std::string>(); },
        .IsShop = [](const Json& entry) { return entry.at("id") == "shop"; },
        .FieldSummary = [](const Json&) { return std::string("следующий 0001"); },
        .CounterShown = [](const Json&) { return std::int64_t {7}; },
    };

private:
    DocumentFields::DocumentPtr document_;
};

TEST_F(DataCardTest, TheLeadingFieldIsAColumnThenAMarkingCodeThenTheFirst)
{
    const Json counter = FieldMaking::NewField("counter", "Номер");
    const Json codeField = Honest(Gtin);
    const Json name = Column("Название", "Название");
    EXPECT_EQ(LeadingField({}), nullptr);
    // The column field stands last and still leads, so the kind decides before the position does.
    // The results are compared by address because LeadingField returns a pointer into the given
    // fields.
    const std::vector<Json> all {counter, codeField, name};
    EXPECT_EQ(LeadingField(all), &all[2]);
    const std::vector<Json> noColumn {counter, codeField};
    EXPECT_EQ(LeadingField(noColumn), &noColumn[1]);
    const std::vector<Json> onlyCounter {counter};
    EXPECT_EQ(LeadingField(onlyCounter), &onlyCounter[0]);

    // Tokens are found by exact comparison, in the order of the label's fields.
    Label(Text("{Номер} {название} {Название}"), {name, counter});
    // The text names "Номер" first, but the result follows the label's field order and starts with
    // "Название". The token in lower case matches no field and does not lead to a duplicate.
    const std::vector<Json> used = UsedFields(*inputs.Document, "{Номер} {название} {Название}");
    ASSERT_EQ(used.size(), 2U);
    EXPECT_EQ(used[0]["name"], "Название");
    EXPECT_EQ(used[1]["name"], "Номер");
}

TEST_F(DataCardTest, AnObjectWithoutFieldsHasNoCard)
{
    // The label does have a field, but the text does not use it, and {Нет} names no field at all,
    // so neither gives a card.
    Label(Text("Просто текст {Нет}"), {Column("Название", "Название")});
    EXPECT_FALSE(BuildDataCard(inputs).has_value());
}

TEST_F(DataCardTest, AColumnsSourceLinesAndTheirProblems)
{
    const Json shop = {{"id", "shop"}, {"name", "Мой магазин"}};
    struct Case {
        const char* name;
        const char* column;
        const Json* source;
        const TableData* table;
        const char* runs;
        const char* error;
    };
    // Source and table fail separately: no source at all asks the user to connect one, while a
    // source without a table counts as unreadable and is named. Only when both are there is the
    // column itself looked for.
    const std::vector<Case> cases {
        {"the chosen table's row", "Название", &goods, &table, "Поле «Название» из *Товары*, строка 2.", nullptr},
        {"a shop's goods", "Название", &shop, &table, "Поле «Название» из *Мой магазин*, товар 2.", nullptr},
        {"a joined column names its table, no row", "Размер", &goods, &table, "Поле «Размер» из *Размеры*.", nullptr},
        {"no source", "Название", nullptr, nullptr, "",
            "Печать недоступна: нет источника с полем «Название». Подключите источник данных."},
        {"unreadable table", "Название", &goods, nullptr, "",
            "Печать недоступна: не удалось прочитать источник «Товары». Подключите его заново."},
        {"missing column", "Цена", &goods, &table, "",
            "Печать недоступна: в источнике «Товары» нет столбца «Цена». Выберите другой столбец."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The field is called "Поле" while the messages quote the column, so each expected text
        // shows that the column's name is used.
        Label(Text("{Поле}"), {Column("Поле", row.column)});
        inputs.Source = row.source;
        inputs.Table = row.table;
        const DataCard card = Card();
        EXPECT_EQ(Joined(card.Paragraph), row.runs);
        // A null in the table stands for no error and is compared as an empty string, so an
        // unexpected error shows up with its text.
        EXPECT_EQ(card.Error.value_or(""), row.error ? row.error : "");
        EXPECT_EQ(card.Value.has_value(), row.error == nullptr) << "a problem shows no value";
    }
}

// The value replaces each token by the row's cell and keeps the text between them. The default row
// 1 gives "Кофе, M".
TEST_F(DataCardTest, AColumnTheTableHasPrintsTheRowsCellAndStepsRows)
{
    Label(Text("{Название}, {Размер}"), {Column("Название", "Название"), Column("Размер", "Размер")});
    DataCard card = Card();
    EXPECT_TRUE(card.RowStepper);
    EXPECT_EQ(card.Value, "Кофе, M");
    EXPECT_FALSE(card.Verdict) << "texts are not encoded";

    // Changing the row is enough; the card is built anew from the same label.
    inputs.Row = 0;
    EXPECT_EQ(Card().Value, "Чай, S");

    // Without rows nothing steps, and the field's sample prints.
    const TableData empty = Table({"Название", "Размер"}, {});
    inputs.Table = &empty;
    card = Card();
    EXPECT_FALSE(card.RowStepper);
    // Only the literal ", " between the tokens is left, so the sample of both columns is empty
    // here.
    EXPECT_EQ(card.Value, ", ");
}

TEST_F(DataCardTest, AVariablesLineAndItsValueAtTheTime)
{
    Label(Text("№ {Номер}"), {FieldMaking::NewField("counter", "Номер")});
    const DataCard card = Card();
    EXPECT_FALSE(card.RowStepper) << "only a column steps rows";
    EXPECT_EQ(Joined(card.Paragraph), "Поле «Номер»: следующий 0001. Значение ставится при печати.");
    ASSERT_TRUE(card.Value);
    // The 7 comes from the CounterShown callback of the inputs. Only the digit is looked for, so
    // the test does not depend on how the number is padded.
    EXPECT_NE(card.Value->find('7'), std::string::npos) << *card.Value << ": the counter's next shown number";
}

TEST_F(DataCardTest, AMarkingCodesCountsAndTheProductWithoutFreeCodes)
{
    // The GTIN column's cell of the row wins over the field's own GTIN; row 2 has none, row 1 has one.
    const std::string otherGtin = "04600000000008";
    struct Case {
        const char* name;
        std::int32_t row;
        std::vector<LabelCodeProduct> label;
        std::vector<HonestProduct> products;
        const char* runs;
        const char* error;
    };
    // Row index 0 has a cell that pads to Gtin, so the field's other GTIN is not used. Index 1 has
    // an empty cell and falls back to the field's GTIN. Index 2 has no article, so the message
    // turns to the product's name. The label's summary gives the counts, or else the store's list,
    // where the name "Название не указано" is replaced by the GTIN.
    const std::vector<Case> cases {
        {"the label's summary", 0, {{Gtin, "Чай", 3, 10}}, {}, "Коды «Честного знака» товара «*Чай*». Свободно: *3* из 10.", nullptr},
        {"the store's product, unnamed", 0, {}, {{.Gtin = Gtin, .Name = "Название не указано", .Loaded = 5, .Free = 2}},
            "Коды «Честного знака» товара «*04601234567893*». Свободно: *2* из 5.", nullptr},
        {"none free: the row's article", 0, {{Gtin, "Чай", 0, 10}}, {}, "",
            "Печать недоступна: нет свободных кодов для A-1."},
        {"none free, no GTIN cell: the field's own product", 1, {}, {}, "",
            "Печать недоступна: нет свободных кодов для A-17."},
        {"none free, no article: the product's name", 2, {{otherGtin, "Сахар", 0, 0}}, {}, "",
            "Печать недоступна: нет свободных кодов для товара Сахар."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Label(Barcode("gs1DataMatrix", "{Код Честного знака}"), {Honest(otherGtin)});
        inputs.Row = row.row;
        // Both lists are assigned in every pass so that no counts carry over from the case before.
        codes.label = row.label;
        codes.products = row.products;
        const DataCard card = Card();
        EXPECT_EQ(Joined(card.Paragraph), row.runs);
        EXPECT_EQ(card.Error.value_or(""), row.error ? row.error : "");
    }
}

TEST_F(DataCardTest, AFreeCodePrintsElseTheSampleAndBothShowTheirParts)
{
    // One code is reported free, which keeps the card from ending in the "no free codes" error,
    // although the store has none to hand out yet.
    codes.label = {{Gtin, "Чай", 1, 1}};
    inputs.Row = 0;
    // The field's own GTIN differs from the cell of row 0, so the sample below proves that the
    // row's product was taken.
    Label(Barcode("gs1DataMatrix", "{Код Честного знака}"), {Honest("04600000000008")});

    // No free code in the store: the sample of the row's GTIN, its separator shown as ␝.
    DataCard card = Card();
    const std::string sample = DocumentFields::HonestSample(Gtin);
    EXPECT_EQ(card.Value, sample);
    // ShownValue only changes what is displayed: the group separator becomes a visible sign, while
    // the card's value keeps the real character.
    EXPECT_EQ(ShownValue(*card.Value), "0104601234567893210000000000000\u241D930000");
    ASSERT_TRUE(card.Parts);
    const std::vector<CodePart> parts {
        {"01", "Код товара (GTIN)", "14 цифр"}, {"21", "Серийный номер", "13 знаков"}, {"93", "Код проверки", "4 знака"}};
    EXPECT_EQ(*card.Parts, parts);
    ASSERT_TRUE(card.Verdict);
    EXPECT_TRUE(card.Verdict->Passed) << card.Verdict->Text << ": encoded with the real separator";
    // The count includes the separator: 16 characters for (01), 15 for (21), one separator and 6
    // for (93) make 38.
    EXPECT_EQ(card.Verdict->Text, "Проверка пройдена: " + Tamsel::BarcodePolicy::Title("gs1DataMatrix") + ", 38 знаков.");

    // A code from the store takes the place of the sample at the next build. It has 31 characters,
    // and the noun changes to "знак" because the number ends in 1.
    codes.free[Gtin] = Code31;
    card = Card();
    EXPECT_EQ(card.Value, Code31);
    ASSERT_TRUE(card.Verdict);
    EXPECT_EQ(card.Verdict->Text, "Проверка пройдена: " + Tamsel::BarcodePolicy::Title("gs1DataMatrix") + ", 31 знак.");

    // A code that does not parse is a line and a failed verdict, never a failure.
    codes.free[Gtin] = "мусор";
    card = Card();
    EXPECT_FALSE(card.Parts);
    EXPECT_EQ(card.PartsError, "Не удалось разобрать код. Проверьте его значение.");
    ASSERT_TRUE(card.Verdict);
    EXPECT_FALSE(card.Verdict->Passed);
    // With a start position of 0, rfind matches at the beginning only, so npos means that the text
    // does not start with a row number.
    EXPECT_EQ(card.Verdict->Text.rfind("Строка", 0), std::string::npos) << "no column, no row number";
}

TEST_F(DataCardTest, AnEanVerdictPassesOrNamesTheRow)
{
    const TableData eans = Table({"EAN"}, {{"4601234567893"}, {"12A"}});
    // This table has no GTIN or article, only one good and one unusable value, so moving between
    // the rows changes nothing but the validity of the code.
    inputs.Table = &eans;
    Label(Barcode("ean13", "{EAN}"), {Column("EAN", "EAN")});
    inputs.Row = 0;
    DataCard card = Card();
    ASSERT_TRUE(card.Verdict);
    EXPECT_TRUE(card.Verdict->Passed) << card.Verdict->Text;
    // An EAN verdict gives no character count, unlike that of a marking code.
    EXPECT_EQ(card.Verdict->Text, "Проверка пройдена: " + Tamsel::BarcodePolicy::Title("ean13") + ".");
    EXPECT_FALSE(card.Parts) << "parts are a marking code's";

    inputs.Row = 1;
    card = Card();
    ASSERT_TRUE(card.Verdict);
    EXPECT_FALSE(card.Verdict->Passed);
    // The row is named because the value comes from a column: index 1 is shown as "Строка 2". The
    // prefix is checked apart from the reason, so the encoder's wording may change.
    EXPECT_EQ(card.Verdict->Text.rfind("Строка 2: ", 0), 0U) << card.Verdict->Text;
    EXPECT_GT(card.Verdict->Text.size(), std::string("Строка 2: ").size()) << "the encoder's reason follows";
}

TEST(DataCardParts, CodePartsOfAnyIdentifierAndAFailedParse)
{
    // The parts are read here from the form with identifiers in brackets, whereas the card test
    // gives the plain form with a separator. The GTIN is counted in digits and the other parts in
    // characters, with the noun fitted to the number: "A" gives "1 знак" and "EE06" gives "4
    // знака".
    const std::optional<std::vector<CodePart>> parts = CodeParts("(01)04601234567893(21)A(91)EE06(92)abc");
    ASSERT_TRUE(parts);
    const std::vector<CodePart> expected {{"01", "Код товара (GTIN)", "14 цифр"}, {"21", "Серийный номер", "1 знак"},
        {"91", "Ключ проверки", "4 знака"}, {"92", "Криптоподпись", "3 знака"}};
    EXPECT_EQ(*parts, expected);
    const std::optional<std::vector<CodePart>> other = CodeParts("(01)04601234567893(10)L1");
    ASSERT_TRUE(other);
    // An identifier without a title of its own is still listed, under its number.
    EXPECT_EQ(other->at(1).Title, "Часть (10)");
    // A GTIN that is too short makes the whole parse give nothing, and so does an empty text;
    // neither throws.
    EXPECT_FALSE(CodeParts("(01)123"));
    EXPECT_FALSE(CodeParts(""));
}

TEST(DataCardParts, TheRowCaptionAndItsWrapAtBothEnds)
{
    // The article is found by its column's name, not its place: it is the second column here and
    // still wins over the filled "Название" in the first row.
    const TableData table = Table({"Название", "Артикул"}, {{"Чай", "A-17"}, {"  ", ""}, {" ", " Кофе"}});
    EXPECT_EQ(RowCaption(table, 0), "Строка 1 из 3 · A-17");
    EXPECT_EQ(RowCaption(table, 1), "Строка 2 из 3") << "an empty article names nothing";
    const TableData noArticle = Table({"Название", "Цена"}, {{"  ", "10"}, {"", ""}});
    EXPECT_EQ(RowCaption(noArticle, 0), "Строка 1 из 2 · 10") << "the first value that is not blank";
    EXPECT_EQ(RowCaption(noArticle, 1), "Строка 2 из 2");

    // The step wraps within the row count: from 0 one back in 3 rows is 2, and from 2 one on is 0.
    // With no rows the answer is 0, a case that needs its own handling, since a remainder by zero
    // is undefined.
    EXPECT_EQ(SteppedRow(0, -1, 3), 2);
    EXPECT_EQ(SteppedRow(2, +1, 3), 0);
    EXPECT_EQ(SteppedRow(1, +1, 3), 2);
    EXPECT_EQ(SteppedRow(0, +1, 1), 0);
    EXPECT_EQ(SteppedRow(0, +1, 0), 0);
}

TEST(DataCardParts, ColumnSourceFindsTheJoinedTableOrFails)
{
    const Json goods = {{"id", "goods"}};
    const std::vector<Json> library {goods, {{"id", "sizes"}}};
    const std::map<std::string, std::string> joined {{"Размер", "sizes"}, {"Цвет", "gone"}};
    // The addresses are compared because a reference is returned, not a copy. A column that is not
    // joined yields the very source passed in, although the library holds an equal entry.
    EXPECT_EQ(&ColumnSource("Название", goods, library, joined), &goods);
    EXPECT_EQ(&ColumnSource("Размер", goods, library, joined), &library[1]);
    EXPECT_THROW(ColumnSource("Цвет", goods, library, joined), Tamsel::InvalidDataError)
        << "the table the column came from is no longer in the library";
}

}
