// The label section with its orientation and shape controls, and the barcode section with the kind
// row and "Сбросить", in each look, saved as pictures when ZQ_LOOK_FOLDER names a folder.
#include "InspectorFixture.h"

#include "../LookSupport.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/formkit/WindowKit.h"

namespace {

// One document carries both subjects: an elliptical 58 by 40 mm label and a selected Code 128
// barcode with its own bar width. After the two sections are opened and laid out, each is pictured
// from its root widget. The same widgets are then measured, so the geometry checks speak of the
// layout seen in the pictures.
class ZiverAndBarcodeControlsLookTest : public InspectorFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZiverAndBarcodeControlsLookTest, TheLabelAndBarcodeSections)
{
    const std::string theme = GetParam();
    Start("mm", theme);
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    document["ziver"]["shape"] = "ellipse";
    const std::string code = Add(document, "code128", {{"barcodeValue", "4600000000001"}, {"barcodeUseCustomSize", true},
        {"barcodeBarWidthMM", 0.4}});
    Load(document);
    // The barcode is selected before its section is opened, so that the section has an element to
    // show.
    Select({code});
    for (const char* key : {"ziver", "barcode"}) {
        shell->Arrangement().Sections().at(key)->SetExpanded(true);
    }
    // Sizes are read after this point, since opening the sections changes the layout.
    Settle();

    QWidget& ziver = *shell->Arrangement().Sections().at("ziver")->Root();
    LookSupport::Look(ziver, QString::fromStdString("ziver-controls-" + theme));
    QWidget& barcode = *shell->Arrangement().Sections().at("barcode")->Root();
    LookSupport::Look(barcode, QString::fromStdString("barcode-controls-" + theme));

    // The choice spans the section; the kind's title and "Сбросить" show whole.
    QWidget* portrait = Element::Element(*shell, "editor.ziver.orientation." + Tamsel::WindowKit::Short("portrait"));
    QWidget* landscape = Element::Element(*shell, "editor.ziver.orientation." + Tamsel::WindowKit::Short("landscape"));
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(landscape, nullptr);
    // The distance from the left edge of the portrait button to the right edge of the landscape
    // one, both in the section's coordinates. In a section 300 pixels wide it has to be more than
    // 200.
    const int across = landscape->mapTo(&ziver, QPoint(landscape->width(), 0)).x() - portrait->mapTo(&ziver, QPoint()).x();
    EXPECT_GT(across, ziver.width() * 2 / 3);
    for (const char* id : {"editor.barcode.kind", "editor.barcode.reset", "editor.ziver.shape.choose"}) {
        auto* button = Element::Button(*shell, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->CaptionCut()) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, ZiverAndBarcodeControlsLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
