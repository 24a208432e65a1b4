// The barcode section's status strip with its errors listed, its info popover, and the value
// dialog plain, with a counter's chip and with an error, in each look, saved as pictures when
// ZQ_LOOK_FOLDER names a folder.
#include "InspectorFixture.h"

#include "../LookSupport.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/barcodes/BarcodeSection.h"
#include "mainwindow/inline/InlineTyping.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"

namespace {

// Walks through the barcode tools once for each look, on one document with a faulty, a counter and
// a plain barcode. Look lets the interface settle before it passes a window on, and adds the
// parameter to the name, as in "barcode-info-Gray". OpenValue selects an element and opens its
// value dialog. Both dialogs are found under the same window name, so the first must be closed
// before the second is opened.
class BarcodeStatusLookTest : public InspectorFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void Look(QWidget& window, const std::string& name) const
    {
        Settle();
        LookSupport::Look(window, QString::fromStdString(name + "-" + GetParam()));
    }

    QWidget* OpenValue(const std::string& id)
    {
        Select({id});
        shell->Typing().EditCanvasValue(id);
        QWidget* dialog = WaitForWindow(*shell, "barcode-value");
        if (dialog != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        }
        return dialog;
    }
};

TEST_P(BarcodeStatusLookTest, TheStripItsInfoAndTheValueDialog)
{
    Start("mm", GetParam());
    shell->Arrangement().Sections().at("barcode")->SetExpanded(true);
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    // The variable's name has to match the placeholder "{Номер}" in the counter barcode below,
    // which is how that element's value refers to it.
    document["variables"] = Json::array({{{"id", "6c1f0b7e-2d4a-4f58-9a3e-51b7c0d2e946"}, {"name", "Номер"},
        {"kind", "counter"}, {"start", 17}, {"step", 1}, {"digits", 4}}});
    // Made to fail: Code 128 needs at least 68 modules for six digits, so a width of 4.4 mm leaves
    // under 0.07 mm for each. The 45° turn adds an angle that is no multiple of 90°.
    const std::string thin = Add(document, "code128",
        {{"barcodeValue", "123456"}, {"showHumanReadable", false}, {"xMM", 30}, {"yMM", 10}, {"widthMM", 4.4},
            {"heightMM", 15}, {"rotation", 45}});
    const std::string counter = Add(document, "code128", {{"barcodeValue", "{Номер}"}, {"xMM", 4}, {"yMM", 22}});
    const std::string plain = Add(document, "ean13", {{"barcodeValue", "4006381333931"}, {"xMM", 4}, {"yMM", 2}});
    Load(document);
    Select({thin});
    Click(Element::Button(*shell, "editor.barcode.status.disclosure"));
    // The strip itself is reached from its title, two parents up, so this line depends on how the
    // strip's widgets are nested.
    QWidget* strip = Element::Element(*shell, "editor.barcode.status.title")->parentWidget()->parentWidget();
    Tamsel::Section* section = shell->Arrangement().Sections().at("barcode");
    Look(*section->Root(), "barcode-strip");
    EXPECT_TRUE(strip->isVisible());

    Click(Element::Button(*shell, "editor.barcode.info"));
    ASSERT_NE(shell->Barcodes().Info(), nullptr);
    Look(*shell->Barcodes().Info(), "barcode-info");
    // The popover is put away and the interface settled before the value dialog is opened and has
    // to become the active window.
    shell->Barcodes().Info()->hide();
    Settle();

    QWidget* dialog = OpenValue(plain);
    ASSERT_NE(dialog, nullptr);
    Look(*dialog, "barcode-value-plain");
    // Eight digits are too few for EAN-13, which takes twelve and a check digit, so the dialog has
    // an error to show.
    Retype(*dialog, "barcode-value.value", QStringLiteral("40063813"));
    Look(*dialog, "barcode-value-error");
    ClickAndWaitClosed(*shell, *dialog, "barcode-value.cancel", "barcode-value");

    // The dialog pointer is reused only after the wait for the first dialog to close, so the
    // lookup cannot find the old window.
    dialog = OpenValue(counter);
    ASSERT_NE(dialog, nullptr);
    Look(*dialog, "barcode-value-counter");
    ClickAndWaitClosed(*shell, *dialog, "barcode-value.cancel", "barcode-value");
}

INSTANTIATE_TEST_SUITE_P(Looks, BarcodeStatusLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
