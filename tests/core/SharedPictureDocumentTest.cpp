// Documents whose pictures are shared between snapshots: round trip, picture order, sharing
// across copies and edits, the history size rule, and a history of many snapshots.
#include "core/document/SharedPictureDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::CompactText;
using Orvane::Core::Json;
using Orvane::Core::PictureText;
using Orvane::Core::SharedPictureDocument;

std::vector<const std::string*> Identities(const SharedPictureDocument& document)
{
    std::vector<const std::string*> identities;
    for (const auto& picture : document.Pictures()) {
        identities.push_back(picture.get());
    }
    return identities;
}

std::vector<std::string> Texts(const SharedPictureDocument& document)
{
    std::vector<std::string> texts;
    for (const auto& picture : document.Pictures()) {
        texts.push_back(*picture);
    }
    return texts;
}

Json Label()
{
    return Json::parse(R"({
        "id": "5d2c7e0a-3f1b-4c8e-9a7d-2b6f0e1c4a93",
        "title": "Этикетка",
        "previewPNGBase64": "UFJFVklFVw==",
        "ziver": {"widthMM": 58, "heightMM": 40},
        "elements": [
            {"kind": "text", "id": "t", "text": "Молоко"},
            {"kind": "image", "id": "a", "imageBase64": "QUFBQQ==", "imageMime": "image/png"},
            {"kind": "image", "id": "e", "imageBase64": ""},
            {"kind": "image", "id": "b", "imageBase64": "QkJCQg==", "imageMime": "image/jpeg"}
        ],
        "backgroundImageBase64": "QkFDSw=="
    })");
}

TEST(SharedPictureDocument, GivesBackTheDocumentUnchanged)
{
    Json odd = Label();
    odd["elements"].push_back(Json{{"kind", "image"}, {"imageBase64", 5}});
    odd["elements"].push_back("not an element");
    odd["previewPNGBase64"] = nullptr;
    for (const Json& document : {Label(), odd, Json::parse(R"({"title": "пусто"})"), Json::array()}) {
        SCOPED_TRACE(CompactText(document));
        EXPECT_EQ(CompactText(SharedPictureDocument(document).ToJson()), CompactText(document)); // key order too
    }
}

TEST(SharedPictureDocument, ASharedDocumentWithoutPicturesIsHeldAsItIs)
{
    Json plain = Label();
    plain.erase("previewPNGBase64");
    plain.erase("backgroundImageBase64");
    plain["elements"].erase(3);
    plain["elements"].erase(1);
    const auto shared = std::make_shared<const Json>(plain);
    const SharedPictureDocument held(shared);
    EXPECT_EQ(held.ToShared(), shared);
    EXPECT_EQ(held.ToJson(), plain);
    EXPECT_EQ(held.HistoryBytes(), SharedPictureDocument(plain).HistoryBytes());

    // With pictures the document is copied, so the one given stays as it was. It is given back
    // while anyone holds it, and once nobody does, a document made again, given back in its turn.
    auto pictured = std::make_shared<const Json>(Label());
    const SharedPictureDocument copied(pictured);
    EXPECT_EQ(copied.ToShared(), pictured);
    EXPECT_EQ(*pictured, Label());
    EXPECT_EQ(Texts(copied), Texts(SharedPictureDocument(Label())));
    pictured.reset();
    const auto made = copied.ToShared();
    EXPECT_EQ(*made, Label());
    EXPECT_EQ(copied.ToShared(), made);
}

TEST(SharedPictureDocument, ListsTheNonEmptyPicturesDocumentFirst)
{
    const SharedPictureDocument document(Label());
    EXPECT_EQ(Texts(document), (std::vector<std::string>{"QkFDSw==", "UFJFVklFVw==", "QUFBQQ==", "QkJCQg=="}));
}

TEST(SharedPictureDocument, CopiesShareThePictureTexts)
{
    const SharedPictureDocument original(Label());
    const SharedPictureDocument copy = original;
    EXPECT_EQ(Identities(copy), Identities(original));
}

TEST(SharedPictureDocument, AnEditedDocumentKeepsSharingItsUnchangedPictures)
{
    const SharedPictureDocument before(Label());
    Json edited = before.ToJson();
    edited["title"] = "Другая";
    edited["elements"][3]["imageBase64"] = "Q0NDQw==";
    std::swap(edited["elements"][0], edited["elements"][1]); // a moved element keeps its picture
    const SharedPictureDocument after(std::move(edited), &before);

    const auto was = Identities(before);
    const auto now = Identities(after);
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[0], was[0]);
    EXPECT_EQ(now[1], was[1]);
    EXPECT_EQ(now[2], was[2]);
    EXPECT_NE(now[3], was[3]);
    EXPECT_EQ(*now[3], "Q0NDQw==");

    // Without the document it was copied from, equal texts are separate objects.
    const SharedPictureDocument unrelated(before.ToJson());
    EXPECT_NE(Identities(unrelated)[0], was[0]);
}

// Four times the UTF-8 length of the compact text with every picture key's value set to null,
// computed here on a plain copy.
std::int64_t ExpectedHistoryBytes(Json document)
{
    if (document.is_object()) {
        for (const char* key : {"backgroundImageBase64", "previewPNGBase64"}) {
            if (document.contains(key)) {
                document[key] = nullptr;
            }
        }
        if (document.contains("elements") && document["elements"].is_array()) {
            for (auto& element : document["elements"]) {
                if (element.is_object() && element.contains("imageBase64")) {
                    element["imageBase64"] = nullptr;
                }
            }
        }
    }
    return 4 * static_cast<std::int64_t>(CompactText(document).size());
}

TEST(SharedPictureDocument, HistoryBytesCountsTheDocumentWithoutItsPictures)
{
    Json odd = Label();
    odd["elements"].push_back(Json{{"kind", "image"}, {"imageBase64", Json{{"nested", "значение"}}}});
    odd["elements"].push_back(Json{{"kind", "image"}, {"imageBase64", 7}});
    odd["previewPNGBase64"] = "";
    const std::vector<Json> documents = {
        Label(), odd, Json::parse(R"({"title": "Без картинок", "elements": []})"), Json::parse(R"({})"),
        Json::parse(R"({"elements": "none", "backgroundImageBase64": "QQ=="})"), Json::array({1, 2})};
    for (std::size_t row = 0; row < documents.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(SharedPictureDocument(documents[row]).HistoryBytes(), ExpectedHistoryBytes(documents[row]));
    }
    // Hand-checked: {"a":"ж"} is 10 UTF-8 bytes.
    EXPECT_EQ(SharedPictureDocument(Json{{"a", "ж"}}).HistoryBytes(), 40);
}

// The charge of an edit of a few elements, followed from the one before, is what measuring the
// edited document gives: pictures set, changed, emptied, taken away or odd, and other members.
TEST(SharedPictureDocument, HistoryBytesChangedIsTheEditedDocumentsOwn)
{
    const Json before = Label();
    const std::vector<std::function<void(Json&)>> edits = {
        [](Json& elements) { elements[0]["text"] = "Кефир и ряженка"; },
        [](Json& elements) { elements[1]["imageBase64"] = std::string(5000, 'Z'); },
        [](Json& elements) { elements[1]["imageBase64"] = ""; },
        [](Json& elements) { elements[1].erase("imageBase64"); },
        [](Json& elements) { elements[2]["imageBase64"] = Json{{"nested", "значение"}}; },
        [](Json& elements) { elements[2]["imageBase64"] = nullptr; },
        [](Json& elements) {
            elements[0] = 7;
            elements[3]["imageMime"] = "image/webp";
        },
    };
    const std::int64_t bytes = SharedPictureDocument(before).HistoryBytes();
    for (std::size_t row = 0; row < edits.size(); ++row) {
        SCOPED_TRACE(row);
        Json after = before;
        edits[row](after["elements"]);
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < after["elements"].size(); ++i) {
            if (after["elements"][i] != before["elements"][i]) {
                changed.push_back(i);
            }
        }
        EXPECT_EQ(SharedPictureDocument::HistoryBytesChanged(bytes, before["elements"], after["elements"], changed),
            SharedPictureDocument(after).HistoryBytes());
    }
    // A member without pictures, as the variables, counts by its own text.
    Json counted = before;
    counted["variables"] = Json::array({{{"name", "Номер"}, {"start", 1}}});
    Json renamed = counted;
    renamed["variables"][0]["name"] = "Партия товара";
    renamed["variables"].push_back({{"name", "Дата"}});
    EXPECT_EQ(SharedPictureDocument::HistoryBytesMemberChanged(
                  SharedPictureDocument(counted).HistoryBytes(), counted["variables"], renamed["variables"]),
        SharedPictureDocument(renamed).HistoryBytes());
}

TEST(SharedPictureDocument, AHistoryOfEditsChargesAnUnchangedPictureOnce)
{
    // A 1,000,000-character picture costs 2 MB: unshared, 128 snapshots would need 256 MB, four
    // times the budget.
    Json label = Label();
    label["elements"][1]["imageBase64"] = std::string(1'000'000, 'A');
    auto current = SharedPictureDocument(std::move(label));
    auto history = Orvane::Core::NewDocumentHistory();
    std::int64_t ownCosts = 0;
    for (int edit = 0; edit < 128; ++edit) {
        Json next = current.ToJson();
        next["title"] = "Правка " + std::to_string(edit);
        ownCosts += current.HistoryBytes();
        history.Push(current);
        current = SharedPictureDocument(std::move(next), &current);
    }
    EXPECT_EQ(history.Count(), 128u);
    EXPECT_EQ(history.ForcedDrops(), 0);
    EXPECT_EQ(history.PictureCount(), 4u);
    EXPECT_EQ(history.Total(), ownCosts + 2'000'000 + 2 * (8 + 12 + 8));
    for (const auto& snapshot : history.Values()) {
        EXPECT_EQ(Identities(snapshot), Identities(current));
    }
}

}
