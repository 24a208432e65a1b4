// The kind picker's groups and hints over the document's kind list.
#include "barcode/kinds/BarcodeKindGroups.h"

#include "core/document/DocumentValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

namespace {

using Orvane::Core::DocumentValues;
using Tamsel::BarcodeKindGroups;
using Kinds = std::vector<std::string_view>;

// Pins the picker's group titles, the order of kinds inside each group and the hints shown beside
// them. The groups are then compared with the document's own kind list in both directions, so a
// kind added to one side alone fails here. Hints are looked up by exact kind name, and an unknown
// name gives an empty text.
TEST(BarcodeKindGroupsTest, BuildGivesTheFourFixedGroupsThenTheAdditionalOne)
{
    // Held by reference because the address is compared further down; a copy would make that
    // comparison fail.
    const auto& built = BarcodeKindGroups::Build();
    // A fatal check, as the loop below indexes the built groups by the positions of the expected
    // ones.
    ASSERT_EQ(built.size(), 5u);
    const std::vector<std::pair<std::string_view, Kinds>> expected = {
        {"Товарные", {"ean13", "ean8", "upca", "upce", "isbn", "issn"}},
        {"Логистика и маркировка",
            {"gs1128", "sscc18", "gtin14", "gs1DataMatrix", "dbarOmni", "dbarLimited", "dbarExpanded"}},
        {"Двумерные", {"qr", "qrMicro", "dataMatrix", "pdf417", "aztec"}},
        {"Общие линейные", {"code128", "code128A", "code128B", "code128C", "code39", "code93", "interleaved2of5"}},
        {"Дополнительные",
            {"codabar", "msi", "pharmacode", "pzn8", "postnet", "planet", "fimA", "fimB", "fimC", "japanPost",
                "intelligentMail", "opc"}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(built[i].Title, expected[i].first);
        EXPECT_EQ(built[i].Kinds, expected[i].second);
    }
    EXPECT_EQ(&BarcodeKindGroups::Build(), &built) << "built once";
    // Groups holds only the fixed four, in the same order as the start of Build, so the first four
    // expected rows serve for both.
    ASSERT_EQ(BarcodeKindGroups::Groups().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(BarcodeKindGroups::Groups()[i].Kinds, expected[i].second);
    }
}

TEST(BarcodeKindGroupsTest, EveryDocumentKindIsOfferedExactlyOnce)
{
    // A multiset keeps repeats: a kind offered in two groups counts 2, where a set would hide it.
    // Equal sizes together with a count of one for each document kind also rule out an offered
    // kind that the document does not know.
    std::multiset<std::string_view> offered;
    for (const auto& group : BarcodeKindGroups::Build()) {
        offered.insert(group.Kinds.begin(), group.Kinds.end());
    }
    EXPECT_EQ(offered.size(), DocumentValues::BarcodeKinds.size());
    for (const std::string_view kind : DocumentValues::BarcodeKinds) {
        EXPECT_EQ(offered.count(kind), 1u) << kind;
    }
}

TEST(BarcodeKindGroupsTest, EveryDocumentKindHasItsHint)
{
    for (const std::string_view kind : DocumentValues::BarcodeKinds) {
        EXPECT_FALSE(BarcodeKindGroups::Hint(kind).empty()) << kind;
    }
    EXPECT_EQ(BarcodeKindGroups::Hint("qr"), "ссылки, тексты, контакты");
    EXPECT_EQ(BarcodeKindGroups::Hint("code93"), "склад, плотнее Code 39");
    EXPECT_EQ(BarcodeKindGroups::Hint("opc"), "оптика, США");
    EXPECT_EQ(BarcodeKindGroups::Hint("planet"), BarcodeKindGroups::Hint("postnet"));
    EXPECT_EQ(BarcodeKindGroups::Hint("intelligentMail"), "почта США");
    EXPECT_EQ(BarcodeKindGroups::Hint("fimA"), "почта США, метка на конверте");
    EXPECT_EQ(BarcodeKindGroups::Hint("fimB"), BarcodeKindGroups::Hint("fimA"));
    EXPECT_EQ(BarcodeKindGroups::Hint("fimC"), BarcodeKindGroups::Hint("fimA"));
    // Wrong case, a mere prefix and a trailing space must all miss, so the lookup neither trims
    // nor folds its input.
    for (const std::string_view unknown : {"", "QR", "ean", "qr "}) {
        EXPECT_EQ(BarcodeKindGroups::Hint(unknown), "") << unknown;
    }
}

}
