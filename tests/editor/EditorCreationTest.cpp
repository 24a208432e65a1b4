// New documents and elements: the blank label, each kind's defaults and natural barcode sizes,
// centred additions, and pictures fitted into the label from bytes and from files.
#include "EditorTestLabels.h"

#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"

#include "barcode/BarcodeRules.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "editor/EditorRounding.h"
#include "editor/StageEditor.h"
#include "rendering/drawing/PngWriter.h"
#include "rendering/session/TextShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

namespace {

using namespace EditorTests;
using Orvane::Core::ValueRules;

// Every pixel gets the same value, as the tests depend only on the picture's size in pixels and on
// its being decodable.
std::vector<unsigned char> OpaquePng(std::int32_t width, std::int32_t height)
{
    Orvane::Rendering::RasterImage raster(width, height);
    for (std::uint32_t& pixel : raster.Pixels()) {
        pixel = 0xFF336699;
    }
    return Orvane::Rendering::PngWriter::Encode(raster, true);
}

double N(const Json& element, const char* key)
{
    return ValueRules::N(element, key);
}

TEST(EditorCreation, ABlankLabelIsNamedBySizeAndHasNothingOnIt)
{
    TestSupport::InstallShippedPolicy();
    const Json document = EditorEngine::Blank(58, 40);
    EXPECT_EQ(document["ziver"]["name"], "58 × 40 мм");
    EXPECT_EQ(document["title"], "Без названия");
    EXPECT_TRUE(document["elements"].is_array() && document["elements"].empty());
    // A new document has not been modified yet, so both times must be one and the same value, not
    // two readings of the clock.
    EXPECT_EQ(document["createdAt"], document["modifiedAt"]);
    // A fraction is written with a decimal comma, and whole sizes get no fraction at all.
    EXPECT_EQ(EditorEngine::Blank(58.5, 40)["ziver"]["name"], "58,5 × 40 мм");
    EXPECT_NE(document["id"], EditorEngine::Blank(58, 40)["id"]);
}

TEST(EditorCreation, NewStartsAnUnsavedLabelWithNothingSelected)
{
    TestEngine engine(Label(30, 20, {Rectangle(1, 0, 0, 5, 5)}));
    // Something has to be selected first, or the empty selection below would prove nothing.
    engine->SelectSet(Ids({1}));
    engine->New(100, 50);
    EXPECT_TRUE(engine.session->Dirty());
    EXPECT_FALSE(engine.session->Target());
    EXPECT_TRUE(engine->Elements().empty());
    EXPECT_TRUE(engine.SelectedIds().empty());
    // Starting a new label is not a step that can be undone, and no steps of the old label remain.
    EXPECT_EQ(engine.session->UndoCount(), 0U);
}

TEST(EditorCreation, EachKindStartsWithItsDefaults)
{
    // Label size first, then the element size expected on it. Small labels show the limit: text is
    // only 3 mm high on a label of 3 mm, and a rectangle on a 10 × 8 label comes out as 10 × 8.
    struct Row {
        const char* kind;
        double labelWidth, labelHeight;
        double width, height;
        const char* name;
    } rows[] = {
        {"text", 30, 3, 20, 3, "Текст"},
        {"line", 58, 40, 20, 0, "Линия"},
        {"rectangle", 10, 8, 10, 8, "Прямоугольник"},
        {"oval", 58, 40, 20, 20, "Овал"},
        {"image", 58, 40, 20, 20, "Картинка"},
        {"ziverFill", 58, 40, 20, 20, "Фон макета"},
        {"code128", 40, 30, 40, 20, "Code 128"},
        {"qr", 58, 40, 20, 20, "QR-код"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        TestEngine engine(Label(row.labelWidth, row.labelHeight, {}));
        const Json element = engine->NewElement(row.kind);
        EXPECT_EQ(element["kind"], row.kind);
        EXPECT_EQ(element["name"], row.name);
        EXPECT_EQ(N(element, "xMM"), 0);
        EXPECT_EQ(N(element, "yMM"), 0);
        EXPECT_EQ(N(element, "widthMM"), row.width);
        EXPECT_EQ(N(element, "heightMM"), row.height);
        EXPECT_TRUE(Orvane::Core::GuidText::IsValid(ValueRules::S(element, "id")));
    }
    TestEngine engine(Label(58, 40, {}));
    const Json text = engine->NewElement("text");
    EXPECT_EQ(text["text"], "");
    EXPECT_EQ(text["frameAuto"], true);
    // JSON numbers compare by value, so 10 and 10.0 are equal; the type needs a check of its own.
    EXPECT_TRUE(text["fontSizePt"].is_number_integer());
    EXPECT_EQ(text["fontSizePt"], 10);
    EXPECT_EQ(text["horizontalAlignment"], "left");
    EXPECT_EQ(text["verticalAlignment"], "top");
    EXPECT_EQ(engine->NewElement("oval")["lineWidthMM"], 0.2);
    const Json qr = engine->NewElement("qr");
    EXPECT_EQ(qr["showHumanReadable"], false);
    EXPECT_EQ(qr["barcodeValue"], Orvane::Barcode::BarcodeRules::Sample("qr"));
    EXPECT_EQ(qr["barcodeCaptionFontAuto"], true);
    EXPECT_EQ(qr["barcodeUseCustomSize"], false);
    // With no custom size in use, the bar width is stored as null and not as a number.
    EXPECT_TRUE(qr["barcodeBarWidthMM"].is_null());
}

TEST(EditorCreation, LinearBarcodesTakeTheirNaturalSize)
{
    TestEngine engine(Label(58, 40, {}));
    const Json ean = engine->NewElement("ean13");
    EXPECT_EQ(ean["showHumanReadable"], true);
    EXPECT_EQ(N(ean, "heightMM"), 23);
    EXPECT_GE(N(ean, "widthMM"), 20);
    // A number equal to its own ceiling is whole, so the width must be in whole millimetres
    // without the test fixing which one.
    EXPECT_EQ(N(ean, "widthMM"), std::ceil(N(ean, "widthMM")));

    TestEngine low(Label(58, 15, {}));
    // The usual height of 23 mm does not fit here and is cut to the label's 15 mm.
    EXPECT_EQ(N(low->NewElement("ean13"), "heightMM"), 15);
}

TEST(EditorCreation, CreationWithoutADocumentFails)
{
    TestEngine engine;
    // Each way of creating is tried by itself. The picture is a decodable one, so the missing
    // document is the only reason to refuse it.
    for (const auto& create : std::vector<std::function<void()>>{[&] { engine->NewElement("text"); },
             [&] { engine->AddCentred("text"); },
             [&] { engine->ImportBytes(OpaquePng(4, 4), "image/png", "p", false); }}) {
        try {
            create();
            // Records the failure without leaving the loop, so the remaining ways are still tried.
            ADD_FAILURE() << "created without a document";
        } catch (const Tamsel::TamselError& failure) {
            EXPECT_EQ(failure.Code(), "NO_DOCUMENT");
        }
    }
}

TEST(EditorCreation, AddCentredPlacesTheElementInTheMiddleOnTopAndSelectsIt)
{
    TestEngine engine(Label(58, 41, {Rectangle(1, 0, 0, 5, 5)}));
    // Switched on beforehand to show that adding an element switches it off.
    engine->SetRotateTool(true);
    engine->AddCentred("text");
    const auto elements = engine->Elements();
    ASSERT_EQ(elements.size(), 2U);
    const Json& added = elements[1];
    // The text is 20 mm wide on a 58 mm label: (58 - 20) / 2 = 19.
    EXPECT_EQ(N(added, "xMM"), 19);
    EXPECT_EQ(N(added, "yMM"), 18);
    EXPECT_EQ(engine.SelectedIds(), std::vector<std::string>{ValueRules::S(added, "id")});
    EXPECT_FALSE(engine->RotateTool());
    EXPECT_EQ(engine.session->UndoCount(), 1U);
}

TEST(EditorCreation, PicturesFitSeventyTwoPercentOfTheLabel)
{
    // The first row works out as 72% of 100 × 50, giving 72 × 36, with margins of (100 - 72) / 2 =
    // 14 and (50 - 36) / 2 = 7. Enlarging fills the label instead. In the last row 6.95 × 0.72 =
    // 5.004 becomes 5, and 10.3 - 2.5 = 7.8 becomes 8; the frame then lies outside the label, so a
    // drop point is not pulled back inside.
    struct Row {
        const char* name;
        double labelWidth, labelHeight;
        std::int32_t pixelWidth, pixelHeight;
        bool enlarge;
        std::optional<Orvane::Core::MmPoint> point;
        Orvane::Core::MmRect frame;
    } rows[] = {
        {"wide picture", 100, 50, 1000, 500, false, std::nullopt, {14, 7, 72, 36}},
        {"tiny picture", 5, 5, 10, 10, false, std::nullopt, {0.7, 0.7, 3.6, 3.6}},
        {"tiny picture enlarged", 5, 5, 10, 10, true, std::nullopt, {0, 0, 5, 5}},
        {"dropped at a point, whole millimetres", 6.95, 6.95, 10, 10, false, Orvane::Core::MmPoint{10.3, 10.3},
            {8, 8, 5, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestEngine engine(Label(row.labelWidth, row.labelHeight, {}));
        engine->ImportBytes(OpaquePng(row.pixelWidth, row.pixelHeight), "image/png", "Логотип", row.enlarge, row.point);
        const auto added = engine->Element();
        ASSERT_TRUE(added);
        EXPECT_EQ((*added)["name"], "Логотип");
        EXPECT_EQ((*added)["keepAspect"], true);
        EXPECT_EQ((*added)["imageMime"], "image/png");
        // Products such as 5 × 0.72 are not exact in binary, hence the tolerance.
        EXPECT_NEAR(N(*added, "xMM"), row.frame.x, 1e-9);
        EXPECT_NEAR(N(*added, "yMM"), row.frame.y, 1e-9);
        EXPECT_NEAR(N(*added, "widthMM"), row.frame.width, 1e-9);
        EXPECT_NEAR(N(*added, "heightMM"), row.frame.height, 1e-9);
    }
}

TEST(EditorCreation, AnUndecodablePictureAddsNothing)
{
    TestEngine engine(Label(58, 40, {}));
    const std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    // The bytes begin as a GIF while the type claims JPEG. The failure must come before the
    // document is touched, so no element and no undo step may remain.
    EXPECT_THROW(engine->ImportBytes(gif, "image/jpeg", "Картинка", false), Tamsel::TamselError);
    EXPECT_TRUE(engine->Elements().empty());
    EXPECT_EQ(engine.session->UndoCount(), 0U);
}

class StageImport : public testing::Test {
protected:
    // Starts each test with an empty 58 × 40 label, so the first imported picture is element 0.
    StageImport() : stage(SharedShaper()) { stage.Document()->New(Label(58, 40, {}), false); }

    // The file's bytes: a small PNG, then padding up to `size`.
    std::string PictureFile(const char* name, std::size_t size)
    {
        std::vector<unsigned char> bytes = OpaquePng(20, 10);
        // The zeros follow the complete PNG, which lets a tiny picture have a file of a chosen
        // size. A size below that of the PNG would cut it off.
        bytes.resize(size, 0);
        const std::string path = folder.Path(name);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    // Declared before the stage, so it is destroyed after it.
    TempFolder folder;
    Tamsel::StageEditor stage;
};

TEST_F(StageImport, APictureFileIsAddedCentredOnTheDropPoint)
{
    stage.Import(Tamsel::Paths::Selection(PictureFile("small.png", 1 << 20), false), Orvane::Core::MmPoint{20.3, 20});
    ASSERT_EQ(stage.Elements().size(), 1U);
    const Json& added = stage.Elements()[0];
    // The element gets the general name for pictures, not the name of the file.
    EXPECT_EQ(added["name"], "Картинка");
    EXPECT_EQ(added["imageMime"], "image/png");
    // The expected position is worked out from the width the import chose. The fraction in 20.3
    // makes the rounding to whole millimetres visible.
    EXPECT_EQ(N(added, "xMM"), Orvane::Editor::EditorRounding::WholeMillimetres(20.3 - N(added, "widthMM") / 2));
    EXPECT_EQ(stage.Document()->UndoCount(), 1U);
}

TEST_F(StageImport, ExactlySixteenMebibytesPassTheSizeCheckAndOneByteMoreIsRefusedFirst)
{
    // A file this large is read; the label's scene may still refuse it for its memory budget.
    const std::string fits = PictureFile("fits.png", Tamsel::StageEditor::ImportLimitBytes);
    try {
        stage.Import(Tamsel::Paths::Selection(fits, false));
    } catch (const Tamsel::TamselError& failure) {
        // Both success and another refusal are accepted; only the size limit must not be the
        // reason at exactly the limit.
        EXPECT_NE(failure.Code(), "IMAGE_LIMIT");
    }

    const std::string over = PictureFile("over.png", Tamsel::StageEditor::ImportLimitBytes + 1);
    // Counted here because the first import may or may not have added its picture.
    const std::size_t before = stage.Elements().size();
    try {
        stage.Import(Tamsel::Paths::Selection(over, false));
        // Leaves the test at once. It does not throw, so the handler below can't mistake it for
        // the expected refusal.
        FAIL() << "a picture over the limit was read";
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), "IMAGE_LIMIT");
        // The refusal names no field, as it concerns the file as a whole.
        EXPECT_EQ(failure.Field(), "");
    }
    EXPECT_EQ(stage.Elements().size(), before);
}

}
