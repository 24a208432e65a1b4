// Stripping the declared features of newer versions from a label document, checked against the
// real validator: what a newer writer declared droppable opens, anything else is refused.
#include "documents/editing/DocumentCompat.h"

#include "support/Files.h"
#include "support/ShippedPolicy.h"

#include "core/document/CompleteValues.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::Core::DocumentCompat;
using Orvane::Core::Json;
using Orvane::Core::StrictJson;
using Descriptions = std::vector<std::string>;

// "ok", or the coded error's message ("CODE: field").
std::string Validation(const Json& document)
{
    try {
        Tamsel::CompleteValues::Validate(document);
        return "ok";
    } catch (const Tamsel::TamselError& error) {
        return error.what();
    }
}

constexpr const char* StampId = "7c1f0a9e-2b3d-4e5f-8a6b-9c0d1e2f3a4b";

class DocumentCompatTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::InstallShippedPolicy();
        label = StrictJson::ParseDocument(TestSupport::ReadFile(ZQ_TEST_DATA_DIR "/compat/label.json"));
        ASSERT_EQ(Validation(label), "ok");
    }

    // The label with an element of the newer kind "stamp" that a data column fills.
    Json WithStamp() const
    {
        Json document = label;
        Json stamp = label["elements"][0];
        stamp["id"] = StampId;
        stamp["kind"] = "stamp";
        stamp["name"] = "Штамп ОТК";
        document["elements"].push_back(stamp);
        document["dataColumnBindings"].push_back(
            {{"tableID", "8b2e94da-1516-4302-a94f-d0ae438f5299"}, {"elementID", StampId}, {"columnName", "ОТК"}});
        return document;
    }

    Json label;
};

TEST_F(DocumentCompatTest, DeclaredElementKindGoesWithItsDataBinding)
{
    Json document = WithStamp();
    document["featureNames"] = {{"stamp", "Печать"}};
    const Json declarations = document["featureNames"];

    EXPECT_EQ(DocumentCompat::Strip(document), (Descriptions{"Печать («Штамп ОТК»)"}));
    EXPECT_EQ(document["elements"].size(), 2u);
    // The binding of the removed element goes too; the text element's binding stays.
    ASSERT_EQ(document["dataColumnBindings"].size(), 1u);
    EXPECT_EQ(document["dataColumnBindings"][0]["elementID"], label["elements"][0]["id"]);
    EXPECT_EQ(document["featureNames"], declarations);
    EXPECT_EQ(Validation(document), "ok");

    // What the binding left behind would do: refuse the whole document.
    Json bindingKept = WithStamp();
    bindingKept["elements"].erase(2);
    EXPECT_EQ(Validation(bindingKept), "INVALID_DOCUMENT: binding");
}

TEST_F(DocumentCompatTest, UndeclaredOrMisdeclaredFeaturesStayForValidationToRefuse)
{
    Json undeclared = WithStamp();
    const Json before = undeclared;
    EXPECT_TRUE(DocumentCompat::Strip(undeclared).empty());
    EXPECT_EQ(undeclared, before);
    EXPECT_EQ(Validation(undeclared), "UNSUPPORTED_KIND: stamp");

    // A declaration must be a string; "featureNames" that is no object declares nothing.
    Json notText = WithStamp();
    notText["featureNames"] = {{"stamp", 1}};
    EXPECT_TRUE(DocumentCompat::Strip(notText).empty());
    Json notObject = WithStamp();
    notObject["featureNames"] = Json::array({"stamp"});
    EXPECT_TRUE(DocumentCompat::Strip(notObject).empty());
    EXPECT_EQ(notObject["elements"].size(), 3u);

    Json shadow = label;
    shadow["elements"][1]["shadowMM"] = 1.5;
    EXPECT_TRUE(DocumentCompat::Strip(shadow).empty());
    EXPECT_EQ(Validation(shadow), "UNKNOWN_FIELD: element.shadowMM");
}

TEST_F(DocumentCompatTest, DeclaredKeysGoAtEveryLevelEachDescribedOnce)
{
    Json document = label;
    document["elements"][0]["shadowMM"] = 1.5;
    document["elements"][1]["shadowMM"] = 2;
    document["layers"] = Json::array();
    document["ziver"]["perforation"] = true;
    // Known keys are never removed, declared or not.
    document["featureNames"] = {{"shadowMM", ""}, {"layers", "Слои"}, {"perforation", "Перфорация"},
        {"gridMM", "Сетка"}, {"name", "Имя"}, {"kind", "Вид"}};

    // The empty text is no display name: the key's own name stands.
    EXPECT_EQ(DocumentCompat::Strip(document), (Descriptions{"Слои", "Перфорация", "shadowMM"}));
    EXPECT_FALSE(document.contains("layers"));
    EXPECT_FALSE(document["ziver"].contains("perforation"));
    EXPECT_FALSE(document["elements"][0].contains("shadowMM"));
    EXPECT_FALSE(document["elements"][1].contains("shadowMM"));
    EXPECT_EQ(Validation(document), "ok");

    // Display names are counted in UTF-16 units: 120 are shown, 121 are not.
    Json lengths = label;
    lengths["layers"] = 1;
    lengths["ink"] = 1;
    const std::string longest = std::string(119, 'a') + "я"; // 120 units in 121 bytes
    lengths["featureNames"] = {{"layers", longest}, {"ink", longest + "b"}};
    EXPECT_EQ(DocumentCompat::Strip(lengths), (Descriptions{longest, "ink"}));
}

TEST_F(DocumentCompatTest, DeclaredVariableKindIsFilledInWithItsSample)
{
    Json document = WithStamp();
    document["featureNames"] = {{"stamp", "Печать"}, {"batchNo", "Номер партии"}};
    document["variables"] = Json::array(
        {{{"id", "5d6e7f80-1a2b-4c3d-9e4f-a0b1c2d3e4f5"}, {"name", "партия"}, {"kind", "batchNo"}, {"sample", "A-17"}}});

    EXPECT_EQ(DocumentCompat::Strip(document),
        (Descriptions{"Печать («Штамп ОТК»)", "переменная «партия» (Номер партии)"}));
    const Json& text = document["elements"][0];
    const Json& barcode = document["elements"][1];
    // Only the fillable key of each kind is filled, and every token in it.
    EXPECT_EQ(text["text"], "Партия A-17, A-17");
    EXPECT_EQ(text["barcodeValue"], "{партия}");
    EXPECT_EQ(barcode["barcodeValue"], "PA-17");
    EXPECT_EQ(barcode["text"], "{партия}");
    EXPECT_FALSE(document.contains("variables"));
    EXPECT_EQ(Validation(document), "ok");
}

TEST_F(DocumentCompatTest, VariablesWithoutSampleOrNameAndKnownKinds)
{
    Json document = label;
    document["featureNames"] = {{"batchNo", "Номер партии"}, {"printDate", "Дата"}};
    const Json known = {{"id", "5d6e7f80-1a2b-4c3d-9e4f-a0b1c2d3e4f5"}, {"name", "Дата"}, {"kind", "printDate"},
        {"format", "dd.MM.yyyy"}};
    document["variables"] = Json::array({
        {{"name", "партия"}, {"kind", "batchNo"}, {"sample", 17}},
        {{"name", ""}, {"kind", "batchNo"}, {"sample", "X"}},
        "not a variable",
        known,
    });

    EXPECT_EQ(DocumentCompat::Strip(document),
        (Descriptions{"переменная «партия» (Номер партии)", "переменная «» (Номер партии)"}));
    // Without a string sample the token becomes the variable's name; an empty name fills nothing.
    EXPECT_EQ(document["elements"][0]["text"], "Партия партия, партия");
    EXPECT_EQ(document["variables"], Json::array({"not a variable", known}));
}

TEST_F(DocumentCompatTest, EmptyVariablesGoAndOddContentIsLeftAlone)
{
    Json empty = label;
    empty["variables"] = Json::array();
    EXPECT_TRUE(DocumentCompat::Strip(empty).empty());
    EXPECT_FALSE(empty.contains("variables"));

    // Values of unexpected kinds count as absent: nothing fails, nothing else changes.
    Json odd = label;
    odd["featureNames"] = {{"", "Пусто"}, {"x", "Икс"}};
    odd["ziver"] = "label";
    odd["elements"].push_back(7);
    odd["elements"][1]["kind"] = 5;
    odd["elements"][1]["x"] = 0;
    const auto descriptions = DocumentCompat::Strip(odd);
    // The numeric kind reads as the empty kind, which is declared: the element goes.
    EXPECT_EQ(descriptions, (Descriptions{"Пусто («Штрихкод»)"}));
    EXPECT_EQ(odd["ziver"], "label");
    EXPECT_EQ(odd["elements"].size(), 2u);
    EXPECT_EQ(odd["elements"][1], 7);

    // Without an elements array the variables are not looked at.
    Json noElements = label;
    noElements["elements"] = Json::object();
    noElements["variables"] = Json::array();
    EXPECT_TRUE(DocumentCompat::Strip(noElements).empty());
    EXPECT_TRUE(noElements.contains("variables"));
}

}
