// Marking codes dropped onto the label: a barcode becomes the product's matrix kind showing its
// code field, any other target or empty space gets a new matrix at the point, a locked barcode
// refuses, and the product's field is reused or made within the limit.
#include "appcore/fields/CodesDrop.h"

#include "DropTestSupport.h"
#include "FieldsTestSupport.h"
#include "appcore/fields/FieldMaking.h"
#include "core/services/TamselError.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <string>

namespace CodesDropTesting {

using DropTesting::DropLabel;
using Orvane::Core::Json;
using Tamsel::CodesDrop;
using Tamsel::DropCodes;
using Tamsel::DropDecision;
using Tamsel::FieldMaking;

const std::string Gtin = "04601234567893";

// Keys in extra replace those of the base barcode, so a case can change the kind or add a flag
// while the id stays "q", the target the tests drop onto.
Json Qr(Json extra = Json::object())
{
    Json qr = {{"id", "q"}, {"kind", "qr"}, {"name", "QR"}, {"barcodeValue", "https://example.ru"}};
    qr.update(extra);
    return qr;
}

Json CodesField(const std::string& name, const std::string& gtin)
{
    Json field = FieldMaking::NewField("honestSign", name);
    field["gtin"] = gtin;
    return field;
}

// The x of 10.125 is exact in binary, so rounding to two places meets a true tie and gives 10.12.
// An absent target stands for empty space.
CodesDrop Onto(std::optional<std::string> target, const std::string& matrixKind = "gs1DataMatrix")
{
    return {Gtin, std::move(target), {10.125, 7.5}, matrixKind};
}

TEST(CodesDropTest, ABarcodeBecomesTheMatrixKindShowingTheCodes)
{
    struct Case {
        const char* name;
        Json target;
        std::string matrixKind;
        Json expected; // kind, keepAspect, barcodeValue
    };
    // The base barcode has no aspect flag, so a change of kind must set it to true. The barcode
    // already of the wanted kind carries false, which must survive. The old value, a link or a
    // token of another field, never remains beside the new token.
    const Case cases[] = {
        {"QR to GS1 DataMatrix", Qr(), "gs1DataMatrix", {"gs1DataMatrix", true, "{Код Честного знака}"}},
        {"QR to DataMatrix for pack codes", Qr(), "dataMatrix", {"dataMatrix", true, "{Код Честного знака}"}},
        {"already the kind: its aspect flag stays", Qr({{"kind", "gs1DataMatrix"}, {"keepAspect", false}}),
            "gs1DataMatrix", {"gs1DataMatrix", false, "{Код Честного знака}"}},
        {"an EAN-13's value is replaced whole", Qr({{"kind", "ean13"}, {"barcodeValue", "{Артикул}"}}),
            "gs1DataMatrix", {"gs1DataMatrix", true, "{Код Честного знака}"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Json label = DropLabel(Json::array({row.target}));
        // The decision only describes the edit. The label changes when Apply is called on it
        // below.
        const DropDecision decision = DropCodes(label, Onto("q", row.matrixKind), DropTesting::NewElement);
        ASSERT_TRUE(decision.Edit);
        EXPECT_FALSE(decision.Edit->Message) << "codes are placed without a message";
        EXPECT_EQ(decision.Edit->Selected, "q");
        decision.Edit->Apply(label);
        const Json& barcode = label["elements"][0];
        EXPECT_EQ(Json::array({barcode.at("kind"), barcode.at("keepAspect"), barcode.at("barcodeValue")}), row.expected);
        // The label began without fields, so this one was made by the drop and added together with
        // the barcode's new value.
        ASSERT_EQ(label["variables"].size(), 1U);
        EXPECT_EQ(label["variables"][0]["kind"], "honestSign");
        EXPECT_EQ(label["variables"][0]["gtin"], Gtin);
    }
}

TEST(CodesDropTest, AnyOtherTargetGetsANewMatrixAtTheRoundedPoint)
{
    // The text is locked, but that does not refuse the drop: only a barcode would be changed in
    // place, and here the text is not touched.
    const Json text = {{"id", "t"}, {"kind", "text"}, {"name", "Подпись"}, {"text", "x"}, {"locked", true}};
    for (const std::optional<std::string>& target : {std::optional<std::string>("t"), std::optional<std::string>()}) {
        SCOPED_TRACE(target.value_or("none"));
        Json label = DropLabel(Json::array({text}));
        const DropDecision decision = DropCodes(label, Onto(target), DropTesting::NewElement);
        // The edit is checked before it is dereferenced, and a new element here goes with an empty
        // target.
        ASSERT_TRUE(decision.Edit && decision.Edit->NewElement);
        EXPECT_FALSE(decision.Edit->Target);
        EXPECT_EQ(decision.Edit->Selected, "new");
        decision.Edit->Apply(label);
        EXPECT_EQ(label["elements"][0], text) << "the text is left as it was";
        // The new matrix is appended after the existing text, so it is at index 1.
        const Json& barcode = label["elements"][1];
        // Not shifted by 2 mm and not held inside the label, unlike a new text; 10.125 rounds to even.
        EXPECT_EQ(Json::array({barcode.at("kind"), barcode.at("xMM"), barcode.at("yMM"), barcode.at("barcodeValue")}),
            Json::array({"gs1DataMatrix", 10.12, 7.5, "{Код Честного знака}"}));
    }
}

TEST(CodesDropTest, ALockedOrHiddenBarcodeRefuses)
{
    // A hidden barcode is refused just as a locked one is, with the same wording.
    for (const char* flag : {"locked", "hidden"}) {
        SCOPED_TRACE(flag);
        const Json label = DropLabel(Json::array({Qr({{flag, true}})}));
        const DropDecision decision = DropCodes(label, Onto("q"), DropTesting::NewElement);
        EXPECT_EQ(decision.Refusal, "«QR» заблокирован. Снимите блокировку в «Слоях»");
        // A refusal carries no edit, so the caller has nothing to apply.
        EXPECT_FALSE(decision.Edit);
    }
}

TEST(CodesDropTest, TheProductsFieldIsReusedOrMadeWithinTheLimit)
{
    // The first field has the default name but another product's GTIN. The second has an unusual
    // name and the right GTIN, so reuse goes by GTIN and the barcode shows {Коды молока}.
    const Json label = DropLabel(Json::array({Qr()}),
        Json::array({CodesField("Код Честного знака", "04600000000007"), CodesField("Коды молока", Gtin)}));
    const DropDecision reused = DropCodes(label, Onto("q"), DropTesting::NewElement);
    ASSERT_TRUE(reused.Edit);
    EXPECT_FALSE(reused.Edit->NewField);
    EXPECT_EQ(reused.Edit->Target->Value, "{Коды молока}");

    // This GTIN belongs to neither field, so a new one is needed. The default name is already
    // taken, hence the ending 2.
    const DropDecision made
        = DropCodes(label, {"04600000000014", "q", {}, "gs1DataMatrix"}, DropTesting::NewElement);
    ASSERT_TRUE(made.Edit && made.Edit->NewField);
    EXPECT_EQ((*made.Edit->NewField)["name"], "Код Честного знака 2");
    EXPECT_EQ((*made.Edit->NewField)["gtin"], "04600000000014");

    // The label holds 64 fields and none of them is a marking-code field, so nothing can be reused
    // and the drop would need a 65th. That ends in an exception, not in a decision with a refusal
    // text.
    Json full = Json::array();
    for (int i = 0; i < 64; ++i) {
        full.push_back(FieldMaking::NewField("counter", "Счётчик " + std::to_string(i)));
    }
    const Json fullLabel = DropLabel(Json::array({Qr()}), full);
    EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { DropCodes(fullLabel, Onto("q"), DropTesting::NewElement); }),
        FieldMaking::FieldLimitText());
}

TEST(CodesDropTest, ATargetGoneMeanwhileFailsWithStaleText)
{
    const Json label = DropLabel(Json::array({Qr()}));
    // A target id that is not in the label is an error, unlike an absent target, which gives a new
    // matrix.
    EXPECT_EQ(TestSupport::CodeOf([&] { DropCodes(label, Onto("gone"), DropTesting::NewElement); }), "STALE_TEXT");
    const DropDecision decision = DropCodes(label, Onto("q"), DropTesting::NewElement);
    ASSERT_TRUE(decision.Edit);
    // The decision was made while "q" existed and is applied to a label without it, so Apply has
    // to look the barcode up again.
    Json emptied = DropLabel(Json::array());
    EXPECT_EQ(TestSupport::CodeOf([&] { decision.Edit->Apply(emptied); }), "STALE_TEXT");
    // The drop also needed a new field. Equality with an untouched label shows that the failed
    // Apply did not leave that field behind.
    EXPECT_EQ(emptied, DropLabel(Json::array()));
}

}
