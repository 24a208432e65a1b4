// Barcode elements as the application shows and edits them, with tokens filled from the open document.
#include "appcore/barcodes/BarcodePolicy.h"

#include "barcode/BarcodeRules.h"
#include "core/json/Json.h"
#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"
#include "localization/R.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvane::Barcode::BarcodeRules;
using Orvane::Core::Json;
using Orvane::Core::JsonEqual;
using Tamsel::BarcodePolicy;

// Carries none of the custom size keys. The tests that check which keys are written back rely on
// their absence.
Json PolicyElement(const std::string& value)
{
    return {{"kind", "code128"}, {"id", "b1"}, {"barcodeValue", value}, {"fontSizePt", 8}, {"widthMM", 44},
        {"heightMM", 20}};
}

// Each test starts without a provider, as the program does until its field panel exists, and its
// provider goes with its own set of services.
class BarcodePolicyTest : public testing::Test {
protected:
    static void ProvideSku(const std::string& sku)
    {
        // The lambda holds its own copy of sku, because the provider is called after this function
        // has returned and a reference would dangle by then.
        BarcodePolicy::SetFieldValues([sku] { return Orvane::Core::DocumentFields::ValueMap{{"sku", sku}}; });
    }

private:
    const Orvane::Core::ScopedServices services_;
};

TEST_F(BarcodePolicyTest, TitlesComeFromTheTextCatalogue)
{
    EXPECT_EQ(BarcodePolicy::Title("ean13"), Tamsel::R::Get("kind.ean13"));
    // A kind that cannot be encoded still has a title: its catalogue text followed by a fixed
    // suffix that says so.
    EXPECT_EQ(BarcodePolicy::Title("opc"), Tamsel::R::Get("kind.opc") + " — кодирование не поддерживается");
    // A plain try block instead of EXPECT_THROW, because the code and the field of the error are
    // checked too. The field holds the full key looked up, prefix included.
    try {
        BarcodePolicy::Title("nonsense");
        FAIL();
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "RESOURCE_KEY");
        EXPECT_EQ(error.Field(), "kind.nonsense");
    }
}

TEST_F(BarcodePolicyTest, ShownFillsTokensOnlyWithAProviderAndABrace)
{
    // Three cases in one value: a token the provider knows, one it does not know, and a brace that
    // is never closed. With sku "123" only the first is replaced, which gives "A-123-{missing}-{".
    const Json tokens = PolicyElement("A-{sku}-{missing}-{");
    EXPECT_TRUE(JsonEqual(BarcodePolicy::Shown(tokens), tokens)) << "no provider";

    ProvideSku("123");
    Json expected = tokens;
    expected["barcodeValue"] = "A-123-{missing}-{";
    EXPECT_TRUE(JsonEqual(BarcodePolicy::Shown(tokens), expected));
    EXPECT_EQ(tokens["barcodeValue"], "A-{sku}-{missing}-{") << "the element itself is not changed";

    // Inputs that must come back as they are even with a provider: a value without a brace, a
    // number as the value, an element with no value, and two JSON values that are not objects. The
    // last two do contain "{sku}", so a brace outside an element's barcodeValue is not filled.
    for (const Json& unchanged : {PolicyElement("sku"), Json{{"kind", "code128"}, {"barcodeValue", 5}}, Json{{"kind", "qr"}},
             Json("{sku}"), Json::array({"{sku}"})}) {
        SCOPED_TRACE(unchanged.dump());
        EXPECT_TRUE(JsonEqual(BarcodePolicy::Shown(unchanged), unchanged));
    }
}

TEST_F(BarcodePolicyTest, OnShownWritesChangesBackAndKeepsTheTokens)
{
    ProvideSku("123456");
    Json element = PolicyElement("{sku}");
    // These two keys exist before the edit, so the test can tell erasing a key from setting it to
    // null. An erased key stays in the element, while a null replaces the old value.
    element["removed"] = "stays";
    element["cleared"] = 1;
    // The edit works on a filled copy, and its differences are then carried to the element. The
    // barcodeValue is the exception: "typed over" is dropped, since writing it back would replace
    // the token with fixed text.
    BarcodePolicy::OnShown(element, [](Json& shown) {
        EXPECT_EQ(shown["barcodeValue"], "123456");
        shown["barcodeValue"] = "typed over";
        shown["widthMM"] = 50;
        shown["added"] = Json::object({{"a", 1}});
        shown.erase("removed");
        shown["cleared"] = nullptr;
        shown["nullAndAbsent"] = nullptr;
    });
    EXPECT_EQ(element["barcodeValue"], "{sku}");
    EXPECT_EQ(element["widthMM"], 50);
    EXPECT_TRUE(JsonEqual(element["added"], Json::object({{"a", 1}})));
    EXPECT_EQ(element["removed"], "stays");
    EXPECT_TRUE(element["cleared"].is_null());
    EXPECT_FALSE(element.contains("nullAndAbsent")) << "a null over a missing value writes nothing";
}

TEST_F(BarcodePolicyTest, OnShownFailuresOnTheCopyLeaveTheElementAndOnTheElementItselfDoNot)
{
    ProvideSku("123456");
    // Changes the width before it throws, so the width afterwards tells whether the edit ran on a
    // copy or on the element itself.
    const auto failingEdit = [](Json& shown) {
        shown["widthMM"] = 1;
        throw std::runtime_error("edit failed");
    };
    Json filled = PolicyElement("{sku}");
    EXPECT_THROW(BarcodePolicy::OnShown(filled, failingEdit), std::runtime_error);
    EXPECT_TRUE(JsonEqual(filled, PolicyElement("{sku}")));

    // This value has no token, so there is nothing to fill and no copy is made. The edit runs on
    // the element directly, and the width of 1 stays after the exception.
    Json plain = PolicyElement("123456");
    EXPECT_THROW(BarcodePolicy::OnShown(plain, failingEdit), std::runtime_error);
    EXPECT_EQ(plain["widthMM"], 1);
}

TEST_F(BarcodePolicyTest, CustomSizeThroughTheShownFormEncodesTheFilledValue)
{
    ProvideSku("123456");
    Json element = PolicyElement("{sku}");
    BarcodePolicy::SynchronizeCustom(element, true);

    // The reference: the same element with "123456" written out, sized by the rules directly with
    // the same metrics. Equal bar sizes show that the token was filled before measuring, since the
    // text "{sku}" itself would encode to another length.
    Json plain = PolicyElement("123456");
    BarcodeRules::SynchronizeCustom(plain, true, [](const Json& e, const Tamsel::BarcodeRecord& r) {
        return BarcodePolicy::Metrics(e, r);
    });
    EXPECT_EQ(element["barcodeValue"], "{sku}");
    EXPECT_EQ(element["barcodeUseCustomSize"], true);
    EXPECT_EQ(element["barcodeBarWidthMM"], plain["barcodeBarWidthMM"]);
    EXPECT_EQ(element["barcodeBarHeightMM"], plain["barcodeBarHeightMM"]);

    // Code 128 refuses Cyrillic: the refusal shows that the filled value is the one encoded.
    ProvideSku("Привет");
    Json refused = PolicyElement("{sku}");
    EXPECT_THROW(BarcodePolicy::SynchronizeCustom(refused, true), Tamsel::TamselError);
    // The exception left the copy behind, so not even barcodeUseCustomSize reached the element.
    EXPECT_TRUE(JsonEqual(refused, PolicyElement("{sku}")));
}

TEST_F(BarcodePolicyTest, TurningCustomSizeOffWritesTheNullsBack)
{
    ProvideSku("123456");
    Json element = PolicyElement("{sku}");
    // Two of the size keys are present here, so switching off has values to replace with null. The
    // flag itself becomes false rather than null.
    element.update({{"barcodeUseCustomSize", true}, {"barcodeBarWidthMM", 0.4}, {"barcodeFitMM", 0.02}});
    BarcodePolicy::SynchronizeCustom(element, false);
    EXPECT_EQ(element["barcodeValue"], "{sku}");
    EXPECT_EQ(element["barcodeUseCustomSize"], false);
    EXPECT_TRUE(element["barcodeBarWidthMM"].is_null());
    EXPECT_TRUE(element["barcodeFitMM"].is_null());
    // Keys the element never had stay absent: null over nothing is nothing.
    EXPECT_FALSE(element.contains("barcodeSpacing"));
}

TEST_F(BarcodePolicyTest, MetricsMeasuresTheCaptionUnlessOneIsGiven)
{
    Json element = PolicyElement("123456");
    // Asks for a caption under the bars. Without it the caption height would not have to be above
    // zero and the caption passed in below might make no difference.
    element["showHumanReadable"] = true;
    const Tamsel::BarcodeRecord record = BarcodeRules::Encode(element);

    Tamsel::TextShaper shaper;
    // The first call passes no shaper and the second lends one. Both must measure the caption
    // alike, so sharing a shaper does not affect the result.
    const Tamsel::BarcodeMetrics own = BarcodePolicy::Metrics(element, record);
    const Tamsel::BarcodeMetrics shared = BarcodePolicy::Metrics(element, record, &shaper);
    EXPECT_EQ(own, shared);
    EXPECT_GT(own.CaptionHeight(), 0);

    // A caption given by the caller takes the place of the measured one, even though a shaper is
    // passed as well. The result must equal what the rules give for the plain numbers 8, 9 and 1.
    const auto tall = Tamsel::CaptionGeometry::Make(8, 9, 1);
    const Tamsel::BarcodeMetrics given = BarcodePolicy::Metrics(element, record, &shaper, tall);
    EXPECT_EQ(given, BarcodeRules::Metrics(element, record, BarcodePolicy::NumericCaption(tall)));
    EXPECT_NE(given, own);
    EXPECT_EQ(BarcodePolicy::NumericCaption(tall), Orvane::Barcode::CaptionMetrics(8, 9, 1));

    Json noRoom = element;
    noRoom["widthMM"] = 0;
    EXPECT_THROW(BarcodePolicy::Metrics(noRoom, record), Tamsel::TamselError);
}

TEST_F(BarcodePolicyTest, SnappingToPrinterDotsUsesTheApplicationsMetrics)
{
    // A dot at 203 dpi is 25.4 / 203, about 0.125 mm, so 20.3 mm is about 162.24 dots. No whole
    // number of dots makes that width, so snapping has to change it.
    Json qr{{"kind", "qr"}, {"id", "q1"}, {"barcodeValue", "Ziver"}, {"fontSizePt", 8}, {"xMM", 5}, {"yMM", 5},
        {"widthMM", 20.3}, {"heightMM", 20.3}};
    Json text{{"kind", "text"}, {"id", "t1"}, {"text", "Этикетка"}};
    const auto document = std::make_shared<const Json>(
        Json{{"ziver", {{"widthMM", 58}, {"heightMM", 40}}}, {"elements", Json::array({qr, text})}});

    const auto snapped = BarcodePolicy::SnapToPrinterDots(document, 203, nullptr);
    // A changed label comes back as a new document. The assertion stops the test here if the input
    // pointer was returned.
    ASSERT_NE(snapped, document);
    // Whole printer dots per module at 203 dpi do not give the 20.3 mm frame back.
    EXPECT_NE((*snapped)["elements"][0]["widthMM"], qr["widthMM"]);
    EXPECT_TRUE(JsonEqual((*snapped)["elements"][1], text));
    Tamsel::TextShaper shaper;
    EXPECT_TRUE(JsonEqual(*BarcodePolicy::SnapToPrinterDots(document, 203, &shaper), *snapped));

    const auto noBarcode = std::make_shared<const Json>(
        Json{{"ziver", {{"widthMM", 58}, {"heightMM", 40}}}, {"elements", Json::array({text})}});
    // Compares pointers, not contents: with no barcode to snap, the very document passed in is
    // returned and no copy is made.
    EXPECT_EQ(BarcodePolicy::SnapToPrinterDots(noBarcode, 203, nullptr), noBarcode);
}

}
