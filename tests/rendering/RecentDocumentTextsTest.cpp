// The texts construction derives from a document: a document seen again answers from what was kept,
// and an edited one writes out only the elements that changed, with the same texts as afresh.
#include "core/json/Json.h"
#include "rendering/session/RecentDocuments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::Rendering::DocumentChange;
using Orvane::Rendering::DocumentTexts;
using Orvane::Rendering::RecentDocuments;

Json NumberedDocument(int elements)
{
    Json document = {{"version", 1}, {"elements", Json::array()}};
    for (int n = 0; n < elements; ++n) {
        document["elements"].push_back({{"id", std::to_string(n)}, {"xMM", n * 1.5}, {"text", "Т" + std::to_string(n)}});
    }
    return document;
}

// The element texts, whether shared or not.
std::vector<std::string> Written(const DocumentTexts& texts)
{
    std::vector<std::string> written;
    for (const auto& element : texts.Elements) {
        written.push_back(*element);
    }
    return written;
}

// What a fresh cache answers for the document.
DocumentTexts Afresh(const Json& document)
{
    RecentDocuments fresh(4, 1 << 20);
    return *fresh.Of(document);
}

TEST(RecentDocumentTexts, AnEditedDocumentHasTheTextsItWouldHaveAfresh)
{
    RecentDocuments documents(4, 1 << 20);
    const Json original = NumberedDocument(5);
    const auto first = documents.Of(original);
    EXPECT_EQ(documents.Of(original), first) << "the same document again: what was kept";

    Json moved = original;
    moved["elements"][2]["xMM"] = 30.25;
    Json fewer = original;
    fewer["elements"].erase(1);
    Json retyped = original;
    // An integer where a float of the same value stood: 6 and 6.0 write differently.
    retyped["elements"][4]["xMM"] = 6;
    Json versioned = moved;
    versioned["version"] = 2;
    for (const Json& edited : {moved, fewer, retyped, versioned}) {
        const auto texts = documents.Of(edited);
        const DocumentTexts expected = Afresh(edited);
        EXPECT_EQ(Written(*texts), Written(expected));
        EXPECT_EQ(texts->CompactSize, expected.CompactSize);
    }
    EXPECT_EQ(*documents.Of(moved)->Elements[2], Orvane::Core::CompactText(moved["elements"][2]));
    EXPECT_EQ(documents.Of(moved)->Elements[0], first->Elements[0]) << "an unchanged element's text is shared, not copied";
}

// A resize step builds scenes of the resized elements alone between two scenes of the label.
TEST(RecentDocumentTexts, AnEditIsComparedWithTheDocumentItCameFromPastSmallerOnes)
{
    RecentDocuments documents(8, 1 << 20);
    const auto original = std::make_shared<const Json>(NumberedDocument(6));
    documents.Keep(*original, documents.Compare(*original), original, nullptr);
    for (int elements = 1; elements <= 5; ++elements) {
        documents.Of(NumberedDocument(elements));
    }
    EXPECT_EQ(documents.Compare(*original).Equal->Document, original) << "known by the object, not copied";

    Json moved = *original;
    moved["elements"][3]["xMM"] = 99.5;
    const RecentDocuments::Comparison compared = documents.Compare(moved);
    ASSERT_TRUE(compared.Base);
    EXPECT_EQ(compared.Base->Document, original);
    EXPECT_TRUE(compared.OnlyElementsDiffer);
    EXPECT_EQ(compared.Changed, std::vector<std::size_t>{3});
    const auto texts = documents.Keep(moved, compared, nullptr, nullptr);
    EXPECT_EQ(Written(*texts), Written(Afresh(moved)));
    EXPECT_EQ(texts->CompactSize, Afresh(moved).CompactSize);
}

// Filled with other variables' values, a label differs from the one before in its variables and
// the elements that show them.
TEST(RecentDocumentTexts, OtherVariablesAreComparedAndCountedBesideTheElements)
{
    RecentDocuments documents(4, 1 << 20);
    Json withVariables = NumberedDocument(4);
    withVariables["variables"] = Json::array({{{"name", "Номер"}, {"start", 1}}});
    const auto original = std::make_shared<const Json>(withVariables);
    documents.Keep(*original, documents.Compare(*original), original, nullptr);

    Json renamed = *original;
    renamed["variables"][0]["name"] = "Партия товара";
    renamed["elements"][1]["text"] = "Т1 и ещё";
    const RecentDocuments::Comparison compared = documents.Compare(renamed);
    ASSERT_TRUE(compared.Base);
    EXPECT_EQ(compared.Base->Document, original);
    EXPECT_TRUE(compared.OnlyElementsDiffer);
    EXPECT_TRUE(compared.VariablesDiffer);
    EXPECT_EQ(compared.Changed, std::vector<std::size_t>{1});
    const auto texts = documents.Keep(renamed, compared, nullptr, nullptr);
    EXPECT_EQ(Written(*texts), Written(Afresh(renamed)));
    EXPECT_EQ(texts->CompactSize, Afresh(renamed).CompactSize);

    // Other variables alone are no equal document.
    Json variablesOnly = renamed;
    variablesOnly["variables"][0]["start"] = 2;
    const RecentDocuments::Comparison alone = documents.Compare(variablesOnly);
    EXPECT_FALSE(alone.Equal);
    EXPECT_TRUE(alone.VariablesDiffer);
    EXPECT_TRUE(alone.Changed.empty());
    EXPECT_EQ(documents.Keep(variablesOnly, alone, nullptr, nullptr)->CompactSize, Afresh(variablesOnly).CompactSize);
}

TEST(RecentDocumentTexts, AChangeFromAKeptBaseNamesWhatDiffersAndAPassingOneIsNotKept)
{
    RecentDocuments documents(4, 1 << 20);
    const auto base = std::make_shared<const Json>(NumberedDocument(5));
    documents.Keep(*base, documents.Compare(*base), base, nullptr);
    Json moved = *base;
    moved["elements"][2]["xMM"] = 7.25;
    moved["elements"][2]["text"] = "новый";
    const DocumentChange change{base, {2}, true};

    const RecentDocuments::Comparison compared = documents.Compare(moved, &change);
    ASSERT_TRUE(compared.Base);
    EXPECT_EQ(compared.Base->Document, base);
    EXPECT_EQ(compared.Changed, std::vector<std::size_t>{2});
    const auto texts = documents.Keep(moved, compared, nullptr, nullptr, true);
    EXPECT_EQ(Written(*texts), Written(Afresh(moved)));
    EXPECT_EQ(texts->CompactSize, Afresh(moved).CompactSize);
    EXPECT_EQ(documents.Count(), 1U) << "a passing preview is not kept";

    // A base no longer kept says nothing: the document is compared as any other.
    RecentDocuments fresh(4, 1 << 20);
    const RecentDocuments::Comparison unknown = fresh.Compare(moved, &change);
    EXPECT_FALSE(unknown.Base);
    EXPECT_EQ(Written(*fresh.Keep(moved, unknown, nullptr, nullptr)), Written(Afresh(moved)));
}

// Sheets lend each placed document for one build through a pointer that owns nothing.
TEST(RecentDocumentTexts, ALentDocumentIsCopiedWhenKept)
{
    RecentDocuments documents(4, 1 << 20);
    auto lent = std::make_unique<Json>(NumberedDocument(3));
    const std::shared_ptr<const Json> borrowed(std::shared_ptr<const Json>{}, lent.get());
    documents.Keep(*lent, documents.Compare(*lent), borrowed, nullptr);
    const Json same = *lent;
    lent.reset();
    const RecentDocuments::Comparison compared = documents.Compare(same);
    ASSERT_TRUE(compared.Equal);
    EXPECT_EQ(*compared.Equal->Document, same);
}

TEST(RecentDocumentTexts, ADocumentBeyondTheBudgetIsAnsweredButNotKept)
{
    RecentDocuments documents(4, 512);
    const Json large = NumberedDocument(40);
    EXPECT_EQ(Written(*documents.Of(large)), Written(Afresh(large)));
    EXPECT_EQ(documents.Count(), 0U);
}

}
