// The texts construction derives from a document: a document seen again answers from what was kept,
// and an edited one writes out only the elements that changed, with the same texts as afresh.
#include "core/json/Json.h"
#include "rendering/session/RecentDocuments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvane::Core::Json;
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
    for (const Json& edited : {moved, fewer, retyped}) {
        const auto texts = documents.Of(edited);
        const DocumentTexts expected = Afresh(edited);
        EXPECT_EQ(texts->Elements, expected.Elements);
        EXPECT_EQ(texts->CompactSize, expected.CompactSize);
    }
    EXPECT_EQ(documents.Of(moved)->Elements[2], Orvane::Core::CompactText(moved["elements"][2]));
}

TEST(RecentDocumentTexts, ADocumentBeyondTheBudgetIsAnsweredButNotKept)
{
    RecentDocuments documents(4, 512);
    const Json large = NumberedDocument(40);
    EXPECT_EQ(documents.Of(large)->Elements, Afresh(large).Elements);
    EXPECT_EQ(documents.Count(), 0U);
}

}
