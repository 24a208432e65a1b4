// Barcodes in constructed scenes: bars and captions, skipped elements, and every symbol read back by
// zxing-cpp from the PNG that scene drawing makes of the scene.
#include "SceneConstructionReadBack.h"
#include "SceneConstructionTestSupport.h"

#include "barcode/BarcodeDimensions.h"
#include "rendering/drawing/SceneDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace ConstructionTests;
using Orvane::Rendering::SceneDrawing;

using SceneConstructionBarcodeTest = ConstructionTest;

// Builds label documents as JSON, constructs scenes from them and checks what became of each
// barcode: its paths, its record in Codes, its place in the order, or its entry in the list of
// skipped elements. The fixture supplies the shared state: construction steps are collected in
// traced, which Count tallies by name, while metrics and captionRefuseAfter let a test step into
// construction and must be set before the build. The later tests draw the scene to an image and
// decode it, so they cover the way from document to readable symbol.
std::size_t Count(const std::vector<std::string>& items, const std::string& item)
{
    return std::size_t(std::count(items.begin(), items.end(), item));
}

// PathsOf yields the bars first and the caption after them, so the number of rectangles in the
// code record marks the border between the two.
TEST_F(SceneConstructionBarcodeTest, LinearBarsArePathsOfTheirOwnFollowedByTheCaption)
{
    Json element = BarcodeElement(1, "code128", "ZQ-0001", 4, 4, 50, 20);
    element["foreground"] = Colour(0, 0, 0.5, 1);
    element["barcodeTextColor"] = Colour(0.5, 0, 0, 1);
    const auto scene = Scene(With(Document(), {element}));
    ASSERT_EQ(scene->Codes()->size(), 1u);
    const std::size_t bars = scene->Codes()->front().Rects()->size();
    const auto paths = PathsOf(*scene, Guid(1));
    // More paths than bars means that the caption left at least one, which the comparison with the
    // last path below relies on.
    ASSERT_GT(paths.size(), bars);
    EXPECT_EQ(Count(traced, "barcode.rectangle"), bars);
    EXPECT_EQ(Count(traced, "barcode.caption-path"), paths.size() - bars);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paths[i]->Kind, "code128");
        // Colours are written as alpha, red, green, blue, and 0.5 becomes 128, hex 80: the bars'
        // half blue gives "#ff000080" and the caption's half red "#ff800000".
        EXPECT_EQ(paths[i]->Color, i < bars ? "#ff000080" : "#ff800000");
        if (i < bars) {
            EXPECT_TRUE(Geometry::AsRectangle(paths[i]->Parse()).has_value());
        }
    }
    // Bars across the frame's width, the caption under them inside the frame.
    const Geometry::RectF all = BoundsOf(*scene, Guid(1));
    // The frame starts at 4 and is 50 wide and 20 high, so it ends at 54 across and 24 down. The
    // 0.01 leaves room for rounding.
    EXPECT_GE(all.left, 4 * K - 0.01);
    EXPECT_LE(all.right, 54 * K + 0.01);
    EXPECT_LE(all.bottom, 24 * K + 0.01);
    const Geometry::RectF lastBar = Geometry::TightBounds(paths[bars - 1]->Parse());
    // y grows downwards, so a bar bottom smaller than the caption's top means the caption lies
    // below the bar.
    EXPECT_LT(lastBar.bottom, Geometry::TightBounds(paths.back()->Parse()).top);
    EXPECT_TRUE(scene->Glyphs()->empty()) << "caption glyphs are not kept";
}

// The modules are laid out one by one, as the trace shows, and then joined into a single path.
// gtin14 is a linear symbol but takes the same route, and it is the one kind of the three that
// adds caption paths.
TEST_F(SceneConstructionBarcodeTest, TwoDimensionalSymbolsAreOneMergedOutline)
{
    for (const char* kind : {"qr", "dataMatrix", "gtin14"}) {
        SCOPED_TRACE(kind);
        // The trace keeps growing from build to build; without clearing it the second kind would
        // count the first kind's modules too.
        traced.clear();
        const std::string value = std::string(kind) == "gtin14" ? "00012345600012" : "Ziver Quorin";
        const auto scene = Scene(With(Document(), {BarcodeElement(1, kind, value, 4, 4, 40, 30)}));
        const std::size_t modules = scene->Codes()->front().Rects()->size();
        EXPECT_EQ(Count(traced, "barcode.rectangle"), modules);
        const auto paths = PathsOf(*scene, Guid(1));
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(paths.front()->Kind, kind);
        EXPECT_FLOAT_EQ(paths.front()->StrokeWidth, 0);
        // One outline for the symbol, plus the caption's paths for gtin14.
        EXPECT_EQ(paths.size(), std::string(kind) == "gtin14" ? 1 + Count(traced, "barcode.caption-path") : 1);
    }
}

// The expected bar height is worked out from the metrics that construction really used, so the
// test does not repeat the layout's own calculation of scale and origin.
TEST_F(SceneConstructionBarcodeTest, RetailBarsReachTheRetailHeightAndGuardsReachLower)
{
    std::optional<Tamsel::BarcodeMetrics> placed;
    // Wraps the normal layout: the result is passed on unchanged and a copy is kept for the checks
    // below.
    metrics = [&](const Json& element, const Tamsel::BarcodeRecord& record, const Tamsel::CaptionGeometry& caption) {
        placed = LayoutMetrics(element, record, caption);
        return *placed;
    };
    const auto scene = Scene(With(Document(), {BarcodeElement(1, "ean13", "4600000000008", 0, 0, 40, 30)}));
    // Fails here if construction never asked for metrics, before the empty value is read.
    ASSERT_TRUE(placed.has_value());
    const Tamsel::BarcodeRecord& record = scene->Codes()->front();
    const auto paths = PathsOf(*scene, Guid(1));
    std::vector<float> bottoms;
    // The first paths are the bars, one for each rectangle of the record.
    for (std::size_t i = 0; i < record.Rects()->size(); ++i) {
        bottoms.push_back(Geometry::TightBounds(paths[i]->Parse()).bottom);
    }
    const float shortest = *std::min_element(bottoms.begin(), bottoms.end());
    const float longest = *std::max_element(bottoms.begin(), bottoms.end());
    // The factor is 1 when ScaleX is 0.165, since 0.165 × 2 / 0.33 = 1; the retail height grows in
    // proportion to it.
    const double magnification = placed->ScaleX() * 2 / 0.33;
    const double retail = Orvane::Barcode::BarcodeDimensions::RetailHeight("ean13");
    // The ordinary bars are the shortest ones, and they end a full retail height below the
    // symbol's origin.
    EXPECT_NEAR(shortest, (placed->OriginY() + retail * magnification) * K, 0.01);
    EXPECT_GT(longest, shortest + 0.5) << "the guard bars reach into the caption band";
    // The digit groups lie under the shortest bars.
    ASSERT_GT(paths.size(), record.Rects()->size());
    for (std::size_t i = record.Rects()->size(); i < paths.size(); ++i) {
        EXPECT_GT(Geometry::TightBounds(paths[i]->Parse()).top, shortest);
    }
}

// "ABC" cannot be encoded as ean13, which takes digits. The same broken value is used once visible
// and once hidden, with a sound rectangle between them to show that construction goes on after a
// failure.
TEST_F(SceneConstructionBarcodeTest, FailedBarcodesAreSkippedListedAndLeaveTheRestOfTheLabel)
{
    Json hiddenBroken = BarcodeElement(3, "ean13", "ABC", 2, 20, 30, 15);
    hiddenBroken["hidden"] = true;
    const Json document = With(Document(), {BarcodeElement(1, "ean13", "ABC", 2, 2, 30, 15),
                                            Element(2, "rectangle", 34, 2, 10, 10), hiddenBroken});
    const auto result = Build(document);
    ASSERT_EQ(result.SkippedBarcodes.size(), 1u) << "hidden barcodes never print, so they are not listed";
    EXPECT_EQ(result.SkippedBarcodes[0].ElementId, Guid(1));
    EXPECT_EQ(result.SkippedBarcodes[0].Kind, "ean13");
    EXPECT_EQ(result.SkippedBarcodes[0].Error.Code(), "BARCODE_ENCODING");
    // A skipped barcode leaves no paths, no code record and no ink box, so later steps find
    // nothing half made.
    EXPECT_TRUE(PathsOf(*result.Scene, Guid(1)).empty());
    EXPECT_TRUE(result.Scene->Codes()->empty());
    EXPECT_FALSE(result.Scene->InkBoxes()->contains(Guid(1)));
    EXPECT_EQ(PathsOf(*result.Scene, Guid(2)).size(), 1u);
    // The skipped element keeps its place in the order, where two other entries come before it.
    EXPECT_EQ(result.Scene->Order()->at(2), Guid(1));
}

// Failures that concern the barcode itself drop that one element. Running out of memory or budget
// concerns the whole operation, so those errors must leave the build unchanged.
TEST_F(SceneConstructionBarcodeTest, WhichMetricsFailuresSkipTheElementAndWhichAbandonTheScene)
{
    struct Row {
        const char* code;
        bool skips;
    };
    const Json document = With(Document(), {BarcodeElement(1, "qr", "Ziver", 2, 2, 20, 20)});
    for (const Row row : {Row{"BARCODE_NONFIT", true}, Row{"BARCODE_KIND", true}, Row{"BARCODE_UNSUPPORTED", true},
                          Row{"BARCODE_ENCODING", true}, Row{"BARCODE_ALLOCATION", false},
                          Row{"OPERATION_STAGING_CAP", false}}) {
        SCOPED_TRACE(row.code);
        // The return type has to be spelled out: the body only throws, so the compiler would
        // otherwise deduce void and the lambda would not fit the hook.
        metrics = [&](const Json&, const Tamsel::BarcodeRecord&, const Tamsel::CaptionGeometry&) -> Tamsel::BarcodeMetrics {
            throw Tamsel::TamselError(row.code, "qr");
        };
        if (row.skips) {
            const auto result = Build(document);
            ASSERT_EQ(result.SkippedBarcodes.size(), 1u);
            EXPECT_EQ(result.SkippedBarcodes[0].Error.Code(), row.code);
            EXPECT_TRUE(result.Scene->Codes()->empty()) << "nothing was appended before the metrics";
        } else {
            // The expected text joins the error's code and field with a bar, which shows that both
            // come through as thrown.
            EXPECT_EQ(CodeAndFieldOf([&] { Build(document); }), std::string(row.code) + "|qr");
        }
    }
}

// The limit of 0 refuses the caption's first charge. The error carries no field, so nothing
// follows the bar in the expected text.
TEST_F(SceneConstructionBarcodeTest, ARefusedCaptionBudgetAbandonsTheScene)
{
    captionRefuseAfter = 0;
    EXPECT_EQ(CodeAndFieldOf([&] { Build(With(Document(), {BarcodeElement(1, "ean13", "4600000000008", 2, 2, 40, 25)})); }),
              "OPERATION_STAGING_CAP|");
}

// Hidden barcodes go through encoding and layout like visible ones, and the result is dropped
// afterwards. The id still takes its place at the end of the order.
TEST_F(SceneConstructionBarcodeTest, HiddenBarcodesEncodeButLeaveNothing)
{
    Json element = BarcodeElement(1, "code128", "ZQ", 2, 2, 30, 15);
    element["hidden"] = true;
    const auto scene = Scene(With(Document(), {element}));
    EXPECT_TRUE(scene->Codes()->empty());
    EXPECT_TRUE(PathsOf(*scene, Guid(1)).empty());
    EXPECT_FALSE(traced.empty()) << "the bars were still laid out";
    EXPECT_EQ(scene->Order()->back(), Guid(1));
}

// Validation names the missing field by its path within the element and stops the build, so this
// is a refused document and not a skipped barcode.
TEST_F(SceneConstructionBarcodeTest, ABarcodeWithoutFontSizeIsRefusedByValidation)
{
    // Every element carries "fontSizePt", so the caption's strict read never meets a missing size.
    Json element = BarcodeElement(1, "code128", "ZQ", 2, 2, 30, 15);
    element.erase("fontSizePt");
    EXPECT_EQ(CodeAndFieldOf([&] { Build(With(Document(), {element})); }), "INVALID_DOCUMENT|element.fontSizePt");
}

TEST_F(SceneConstructionBarcodeTest, EverySymbolReadsBackFromTheDrawnScene)
{
    struct Row {
        const char* kind;
        const char* value;
        double widthMM;
        double heightMM;
        double rotation;
        // The name zxing gives the symbology, which may differ from the kind: isbn reads as
        // EAN-13, pzn8 as Code39 and gtin14 as ITF.
        const char* format;
        // zxing's text; GS1 strings carry a group separator after each variable-length element but the last.
        const char* decoded;
    };
    // The decoded text differs from the value where the symbology adds or drops characters: isbn
    // loses its hyphens, sscc18 gains the prefix 00, pzn8 a leading minus, and gs1128 loses its
    // brackets. In gs1DataMatrix the separator \x1D follows ABC123 because another element comes
    // after it. That literal is split in two since a hex escape takes in as many hex digits as
    // follow, and 93Ab1c consists of nothing else.
    const Row rows[] = {
        {"ean13", "4600000000008", 40, 25, 0, "EAN-13", "4600000000008"},
        {"ean13", "4607001234562", 40, 25, 180, "EAN-13", "4607001234562"},
        {"ean8", "46000002", 30, 20, 0, "EAN-8", "46000002"},
        {"upca", "036000291452", 40, 25, 0, "UPC-A", "036000291452"},
        {"upce", "01234565", 25, 20, 0, "UPC-E", "01234565"},
        {"isbn", "978-0-306-40615-7", 40, 25, 0, "EAN-13", "9780306406157"},
        {"code128", "ZQ-0001 abc", 60, 15, 0, "Code128", "ZQ-0001 abc"},
        {"code128C", "123456", 30, 12, 90, "Code128", "123456"},
        {"gs1128", "(01)04600000000008(10)ABC", 70, 15, 0, "Code128", "010460000000000810ABC"},
        {"sscc18", "376104250021234569", 70, 15, 0, "Code128", "00376104250021234569"},
        {"gtin14", "00012345600012", 70, 20, 0, "ITF", "00012345600012"},
        {"interleaved2of5", "1234567890", 50, 15, 0, "ITF", "1234567890"},
        {"code39", "ABC-123", 50, 15, 0, "Code39", "ABC-123"},
        {"code93", "CODE93", 40, 15, 0, "Code93", "CODE93"},
        {"codabar", "A123456B", 40, 15, 0, "Codabar", "A123456B"},
        {"pzn8", "12345678", 50, 15, 0, "Code39", "-12345678"},
        {"dbarOmni", "09501101530003", 40, 15, 0, "DataBar", "09501101530003"},
        {"dbarExpanded", "(01)04600000000008(21)ABC", 60, 15, 0, "DataBarExpanded", "(01)04600000000008(21)ABC"},
        {"qr", "Привет, мир", 20, 20, 0, "QRCode", "Привет, мир"},
        {"qr", "https://example.org/ziver", 20, 20, 30, "QRCode", "https://example.org/ziver"},
        {"qrMicro", "12345", 12, 12, 0, "MicroQRCode", "12345"},
        {"dataMatrix", "Ziver Quorin", 15, 15, 0, "DataMatrix", "Ziver Quorin"},
        {"gs1DataMatrix", "(01)04600000000008(21)ABC123(93)Ab1c", 15, 15, 0, "DataMatrix",
         "010460000000000821ABC123\x1D" "93Ab1c"},
        {"pdf417", "Label 42", 50, 20, 0, "PDF417", "Label 42"},
        {"aztec", "Aztec 123", 15, 15, 0, "Aztec", "Aztec 123"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.value);
        // A square label with room for the frame at any angle, the frame in its centre.
        const double side = std::hypot(row.widthMM, row.heightMM) + 10;
        Json element = BarcodeElement(1, row.kind, row.value, (side - row.widthMM) / 2, (side - row.heightMM) / 2,
                                      row.widthMM, row.heightMM);
        element["rotation"] = row.rotation;
        const auto scene = Scene(With(Document(side, side), {element}));
        // Read from the drawn image, so a fault in encoding, layout or drawing would show up here
        // alike.
        const ReadBack read = ReadOne(SceneDrawing::Raster(*scene, 300, 300, false, false));
        EXPECT_EQ(read.format, row.format);
        EXPECT_EQ(read.text, row.decoded);
    }
}

// Swapping the colours of both paper and bars and then inverting the output should lead back to
// dark bars on a light ground, which the reader has to decode to the original number.
TEST_F(SceneConstructionBarcodeTest, InvertedOutputSwapsInkAndPaper)
{
    // White bars on black paper, inverted for a printer that prints the background.
    Json document = With(Document(60, 30), {BarcodeElement(1, "ean13", "4600000000008", 5, 3, 45, 24)});
    document["invertsOutput"] = true;
    document["backgroundColor"] = Colour(0, 0, 0, 1);
    // The element is already part of the document, so its colour is changed in place there.
    document["elements"][0]["foreground"] = Colour(1, 1, 1, 1);
    const ReadBack read = ReadOne(SceneDrawing::Raster(*Scene(document), 300, 300, false, false));
    EXPECT_EQ(read.text, "4600000000008");
}

}
