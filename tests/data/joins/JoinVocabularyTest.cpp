// Column roles, key values, packed cards, variant fits and claim conflicts of the table joins.
#include "data/joins/BarcodeClaim.h"
#include "data/joins/ColumnIdentity.h"
#include "data/joins/ConflictingClaims.h"
#include "data/joins/JoinValue.h"
#include "data/joins/PackedCards.h"
#include "data/joins/PriceJoin.h"
#include "data/joins/Variant.h"
#include "data/joins/VariantColumns.h"
#include "data/joins/JoinTestTables.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

using namespace Tamsel::Joins;
using JoinTest::Table;
using Tamsel::TableData;

// Checks separately the small rules the joins rest on: which headers count as keys, how values are
// normalised, how cards are packed into a string, when two variants agree, which rows a PriceJoin
// offers, and when claims to one barcode contradict each other. Several tests loop over named
// cases, with SCOPED_TRACE telling which one failed. Spaces around a text and its case are ignored
// in most comparisons, but barcodes are compared exactly. Header roles need a whole alias: "
// артикул  " is an article, "артикул поставщика" is nothing.
TEST(JoinVocabulary, HeadersGetTheirRoleOnlyByExactAlias)
{
    const std::pair<const char*, ColumnRole> rows[] = {
        {"  артикул  ", ColumnRole::Sku},
        {"АРТИКУЛ", ColumnRole::Sku},
        {"Offer_ID", ColumnRole::Sku},
        {"артикул поставщика", ColumnRole::None},
        {"штрих-код", ColumnRole::None},
        {"EAN", ColumnRole::None},
        {"Штрихкод", ColumnRole::Barcode},
        {"код товара", ColumnRole::Card},
        {"ID товара", ColumnRole::Card},
        {"nm_ID", ColumnRole::Card},
        {"Наименование товара", ColumnRole::Name},
        {"Размер", ColumnRole::Size},
        {"colour", ColumnRole::Color},
        {"Код поставщика", ColumnRole::Supplier},
        {"Площадка", ColumnRole::Marketplace},
        {"цена", ColumnRole::None},
        {"", ColumnRole::None},
    };
    for (const auto& [header, role] : rows) {
        SCOPED_TRACE(header);
        EXPECT_EQ(ColumnIdentity(header), role);
    }
}

// With the last argument false, JoinValue trims and upper-cases the cell to make a key. With true
// it returns the text untouched, spaces included, except that a cell of spaces alone still becomes
// empty.
TEST(JoinVocabulary, KeyValuesAndCardHeaders)
{
    const TableData::Row row{"  ab1 ", "   ", "Ёлка", "x"};
    EXPECT_EQ(JoinValue(&row, 0, false), "AB1");
    EXPECT_EQ(JoinValue(&row, 0, true), "  ab1 ");
    EXPECT_EQ(JoinValue(&row, 1, true), "");
    EXPECT_EQ(JoinValue(&row, 2, false), "ЁЛКА");
    // An index past the end, an index of -1 and a null row all give an empty text rather than an
    // error, so a caller may pass a column that was not found.
    EXPECT_EQ(JoinValue(&row, 4, true), "");
    EXPECT_EQ(JoinValue(&row, -1, true), "");
    EXPECT_EQ(JoinValue(nullptr, 0, true), "");
    // CardHeader upper-cases and drops spaces, underscores, hyphens and brackets, so differently
    // written headers of one card kind become equal.
    EXPECT_EQ(CardHeader("nm_ID"), "NMID");
    EXPECT_EQ(CardHeader("Код карточки"), "КОДКАРТОЧКИ");
    EXPECT_EQ(CardHeader("card-2 (ozon)"), "CARD2OZON");
}

// A packed text holds header, \x1f and value for each pair, with \x1e between pairs. The pairs are
// sorted and free of duplicates, so equal sets of cards give equal texts.
TEST(JoinVocabulary, PackedCards)
{
    struct Row {
        const char* name;
        std::vector<CardPair> pairs;
        std::string packed;
    };
    // The literals are split after an escape because a hex escape takes in every hex digit that
    // follows: "\x1f123" would be read as one escape. In the first case "nm ID" and "NM_id" both
    // become NMID and " 123 " becomes 123, so two pairs collapse into one, and the blank Card is
    // dropped.
    const Row rows[] = {
        {"headers normalised, values trimmed, blanks dropped, pairs once",
            {{"nm ID", " 123 "}, {"NM_id", "123"}, {"Card", "  "}}, "NMID\x1f" "123"},
        {"ordered by header then value", {{"b", "2"}, {"a", "9"}, {"b", "1"}}, "A\x1f" "9\x1e" "B\x1f" "1\x1e" "B\x1f" "2"},
        {"separators in a value dropped", {{"card", "1\x1e" "CARD\x1f" "2"}}, "CARD\x1f" "1CARD2"},
        {"a value of separators alone is blank", {{"card", "\x1e\x1f"}}, ""},
        {"nothing", {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PackCards(row.pairs), row.packed);
        // Unpacking and packing again must change nothing, also for the empty text.
        const std::vector<CardPair> unpacked = Cards(row.packed);
        EXPECT_EQ(PackCards(unpacked), row.packed);
    }
    // A piece without a separator, one with two separators and the empty piece after the last \x1e
    // each give a blank pair. Four pieces thus give four pairs, and the good one is still read.
    EXPECT_EQ(Cards("A\x1f" "1\x1e" "broken\x1e" "x\x1fy\x1fz\x1e"),
        (std::vector<CardPair>{{"A", "1"}, {"", ""}, {"", ""}, {"", ""}}));
    // The header asked for is normalised too, so "nm_id" finds NMID. It must match in full: "card"
    // finds nothing under NMID.
    EXPECT_EQ(CardValue("CARDID\x1f" "7\x1e" "NMID\x1f" "5", "nm_id"), "5");
    EXPECT_EQ(CardValue("NMID\x1f" "5", "card"), "");
}

// A field left out of a case is empty, and an empty field fits anything, so each case tests only
// the fields it names.
TEST(JoinVocabulary, VariantsFitOnArticleSizeColourCardsAndBarcode)
{
    struct Row {
        const char* name;
        Variant a;
        Variant b;
        bool fits;
    };
    const Row rows[] = {
        {"size M and m between spaces", {.Size = "M"}, {.Size = " m "}, true},
        {"size M and L", {.Size = "M"}, {.Size = "L"}, false},
        {"empty size fits any", {.Size = ""}, {.Size = "XL"}, true},
        {"leading zero makes another barcode", {.Barcode = "04600000000017"}, {.Barcode = "4600000000017"}, false},
        {"any barcode fits an empty one", {.Barcode = "4600000000017"}, {}, true},
        {"cards differing in case", {.Card = "NMID\x1f" "ab"}, {.Card = "NMID\x1f" "AB"}, true},
        {"cards of one kind differing", {.Card = "NMID\x1f" "1"}, {.Card = "NMID\x1f" "2"}, false},
        {"cards of different kinds", {.Card = "NMID\x1f" "1"}, {.Card = "CARD\x1f" "2"}, true},
        {"names count only when asked", {.Name = "Шапка"}, {.Name = "Шарф"}, true},
        {"supplier takes no part", {.Supplier = "A"}, {.Supplier = "B"}, true},
        {"colour", {.Color = "Красный"}, {.Color = "красный "}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fitting must not depend on which variant comes first, so each case is tried both ways.
        EXPECT_EQ(Fits(row.a, row.b, false), row.fits);
        EXPECT_EQ(Fits(row.b, row.a, false), row.fits);
    }
    EXPECT_FALSE(Fits({.Name = "Шапка"}, {.Name = "Шарф"}, true));
    // Fill keeps what the first variant has and takes only missing fields from the second: the
    // article stays A1, the size M is taken. Cards are merged instead, and CARD sorts before NMID
    // in the result.
    const Variant filled = Fill({.Sku = "A1", .Card = "NMID\x1f" "1"}, {.Sku = "B", .Size = "M", .Card = "CARD\x1f" "2",
        .Marketplace = "OZON"});
    EXPECT_EQ(filled, (Variant{.Sku = "A1", .Size = "M", .Card = "CARD\x1f" "2\x1e" "NMID\x1f" "1", .Marketplace = "OZON"}));
}

// Marketplace has three outcomes to keep apart: the agreed value in upper case, an empty text when
// the columns disagree, and nullopt when the table has no such column.
TEST(JoinVocabulary, MarketplaceColumnsAgreeOrGiveEmpty)
{
    const VariantColumns columns(Table({"Площадка", "marketplace"}, {}));
    EXPECT_EQ(columns.Marketplace({"Ozon", "ozon "}), std::optional<std::string>("OZON"));
    EXPECT_EQ(columns.Marketplace({"Ozon", "Wildberries"}), std::optional<std::string>(""));
    EXPECT_EQ(VariantColumns(Table({"x"}, {})).Marketplace({"Ozon"}), std::nullopt);

    // A disputed marketplace fits no row of a table with marketplace columns.
    PriceJoin join(Table({"артикул", "площадка"}, {{"A1", "Ozon"}, {"A1", ""}}), "Цены", "p", 1, "артикул",
        {.Source = 0, .Column = 0}, 0, {});
    const TableData::Row main{"A1"};
    const auto candidates = [&](Variant variant) {
        const CandidateRows rows = join.Candidates({&main}, variant);
        return std::vector<std::int32_t>(rows.begin(), rows.end());
    };
    // An empty marketplace matches no row, not even the one whose cell is blank. OZON matches only
    // row 0, and a variant with no marketplace set is not filtered at all.
    EXPECT_TRUE(candidates({.Marketplace = ""}).empty());
    EXPECT_EQ(candidates({.Marketplace = "OZON"}), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(candidates({}), (std::vector<std::int32_t>{0, 1}));
}

// "a1" and "A1 " are stored under the one key A1, so a lookup finds rows 0 and 1. An empty key
// finds nothing.
TEST(JoinVocabulary, LookupIgnoresEmptyKeysAndAnAbsentSupplierColumn)
{
    PriceJoin join(Table({"артикул", "цена"}, {{"a1", "10"}, {"A1 ", "11"}, {"b", "12"}}), "Цены", "p", 1, "артикул",
        {.Source = 0, .Column = 0}, 0, {});
    EXPECT_TRUE(join.Lookup({.Key = "", .Column = 0}, "").empty());
    // A span has no equality operator, so the found rows are copied into a vector to be compared.
    const auto rows = [](std::span<const std::int32_t> found) { return std::vector<std::int32_t>(found.begin(), found.end()); };
    EXPECT_EQ(rows(join.Lookup({.Key = "A1", .Column = 0}, "Поставщик 1")), (std::vector<std::int32_t>{0, 1}));

    // With a supplier column present the supplier narrows the result: " ЮГ" matches "юг" and gives
    // row 1 only. An empty supplier does not narrow it.
    PriceJoin bySupplier(Table({"артикул", "поставщик"}, {{"A1", "Север"}, {"A1", "юг"}}), "Цены", "p", 1, "артикул",
        {.Source = 0, .Column = 0}, 0, {});
    EXPECT_EQ(rows(bySupplier.Lookup({.Key = "A1", .Column = 0}, " ЮГ")), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(rows(bySupplier.Lookup({.Key = "A1", .Column = 0}, "")), (std::vector<std::int32_t>{0, 1}));
}

TEST(JoinVocabulary, ConflictingClaims)
{
    // Every claim gets the same barcode, so a conflict can come only from the products.
    const auto claim = [](Variant product) {
        product.Barcode = "4600000000017";
        return BarcodeClaim{.Product = std::move(product), .Source = "", .OrderRow = 0};
    };
    struct Row {
        const char* name;
        std::vector<BarcodeClaim> claims;
        // Indices of the two claims found, or -1 when none.
        int first;
        int second;
    };
    // Different names are no conflict when an article or a card ties their claims together. In the
    // last case claim 2 shares article A with claim 0 and card 9 with claim 1, so all three form
    // one group although the link comes last; claim 3 has only a name of its own, which leaves the
    // pair 0 and 3. In the second case claim 0 has no size and fits both others, so the pair is 1
    // and 2.
    const Row rows[] = {
        {"sizes S and M", {claim({.Size = "S"}), claim({.Size = "M"})}, 0, 1},
        {"the first claim that disagrees", {claim({.Sku = "A"}), claim({.Size = "S"}), claim({.Size = "M"})}, 1, 2},
        {"names differing in case and spaces", {claim({.Name = "Шапка"}), claim({.Name = " шапка "})}, -1, -1},
        {"names tied by an article in another case",
            {claim({.Sku = "a-1", .Name = "Шапка"}), claim({.Sku = "A-1 ", .Name = "Шапка зимняя"})}, -1, -1},
        {"names tied by a card", {claim({.Name = "Шапка", .Card = "NMID\x1f" "5"}), claim({.Name = "Шарф"}),
            claim({.Name = "Шарф", .Card = "NMID\x1f" "5"})}, -1, -1},
        {"an unlinked name", {claim({.Sku = "A1", .Name = "Шапка"}), claim({.Name = "Шарф"})}, 0, 1},
        {"articles differing, whatever the names", {claim({.Sku = "A1", .Name = "Шапка"}),
            claim({.Sku = "A2", .Name = "Шапка"})}, 0, 1},
        {"one name only", {claim({.Name = "Шапка"}), claim({})}, -1, -1},
        {"tied through a third group, found after it",
            {claim({.Sku = "A", .Name = "1"}), claim({.Name = "2", .Card = "C\x1f" "9"}), claim({.Sku = "a", .Name = "3",
                .Card = "C\x1f" "9"}), claim({.Name = "4"})}, 0, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<const BarcodeClaim*> claims;
        for (const BarcodeClaim& c : row.claims) {
            // The pointers lead into row.claims, which must stay unchanged until the result has
            // been compared.
            claims.push_back(&c);
        }
        const std::optional<ClaimConflict> found = ConflictingClaims(claims);
        if (row.first < 0) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        // Compares addresses, so the conflict must point at the claims passed in, in their order,
        // not at copies.
        EXPECT_EQ(found->First, &row.claims[static_cast<std::size_t>(row.first)]);
        EXPECT_EQ(found->Second, &row.claims[static_cast<std::size_t>(row.second)]);
    }
}

// The source is part of equality: the two claims from "К" count once, while the same product from
// "Ц" is a second claim, kept in the order added.
TEST(JoinVocabulary, ClaimSetsCountEqualClaimsOnce)
{
    ClaimSet set;
    set.Add({.Product = {.Barcode = "1"}, .Source = "К", .OrderRow = -1});
    set.Add({.Product = {.Barcode = "1"}, .Source = "К", .OrderRow = -1});
    set.Add({.Product = {.Barcode = "1"}, .Source = "Ц", .OrderRow = -1});
    ASSERT_EQ(set.Claims().size(), 2u);
    EXPECT_EQ(set.Claims()[1].Source, "Ц");
}
