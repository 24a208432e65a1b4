// The guides menu, the guide dialog with its error, the layout form with its preview and an error,
// and the QR template dialog (a link, Wi-Fi with its warning, a card with three telephones, a text
// that does not fit) in each look, saved as pictures when ZQ_LOOK_FOLDER names a folder.
#include "InspectorFixture.h"

#include "../LookSupport.h"
#include "mainwindow/placing/QrTemplates.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/fields/UTextArea.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

// Walks the real main window through the guides menu, the two guide dialogs and the QR template
// dialog, handing each state to LookSupport for a picture. The dialogs run as coroutine tasks: a
// command is started and its task kept, the window is awaited by its id, filled in and cancelled,
// and only then is the task waited for. The whole walk repeats for each theme. This card value,
// with three TEL lines, is given to a QR element at the start and opened for editing at the end.
const std::string ThreePhones = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Иванов;Пётр;;;\r\nFN:Пётр Иванов\r\n"
                                "TEL;TYPE=CELL:+79991234567\r\nTEL;TYPE=WORK,VOICE:+74951234567\r\nTEL;TYPE=HOME:+74957654321\r\n"
                                "END:VCARD";

class GuidesAndQrLookTest : public InspectorFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Settles first, so that pending layout and painting are done before the picture. The theme is
    // added to the name, as in "guide-new-Dark", which keeps the runs from writing over each
    // other's pictures.
    void Look(QWidget& window, const std::string& name) const
    {
        Settle();
        LookSupport::Look(window, QString::fromStdString(name + "-" + GetParam()));
    }

};

TEST_P(GuidesAndQrLookTest, TheGuideWindowsAndTheQrTemplateDialog)
{
    Start("cm", GetParam());
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    // The id is kept because the last step edits this very element; the steps before it cancel
    // their dialogs.
    const std::string card = Add(document, "qr", {{"barcodeValue", ThreePhones}});
    Load(document);

    Click(Element::Button(*shell, "editor.toolbar.guides"));
    QMenu* menu = nullptr;
    // The popup appears only once events are processed, so the condition looks for it again for up
    // to two seconds and stores it in `menu` as a side effect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
    Look(*menu, "guides-menu");
    menu->close();
    Settle();

    auto adding = StartCommand(*shell, "guide.new");
    QWidget* guide = WaitForWindow(*shell, "guide-dialog");
    ASSERT_NE(guide, nullptr);
    Look(*guide, "guide-new");
    // Not a number, so applying must leave the dialog open with its error: the picture and the
    // cancel click after it use the same window.
    Retype(*guide, "guide-dialog.position", QStringLiteral("abc"));
    Click(Element::Button(*guide, "guide-dialog.apply"));
    Look(*guide, "guide-error");
    ClickAndWaitClosed(*shell, *guide, "guide-dialog.cancel", "guide-dialog");
    // Waited for after the window has closed, so the command is finished before the next one
    // starts.
    QCoro::waitFor(std::move(adding));

    auto laying = StartCommand(*shell, "guide.layout");
    QWidget* layout = WaitForWindow(*shell, "guide-layout");
    ASSERT_NE(layout, nullptr);
    Retype(*layout, "guide-layout.fields.columns", QStringLiteral("3"));
    Look(*layout, "guide-layout");
    // The 3 columns typed above stay in the form, so the error picture shows this width together
    // with them.
    Retype(*layout, "guide-layout.fields.columnWidthMM", QStringLiteral("3"));
    Look(*layout, "guide-layout-error");
    ClickAndWaitClosed(*shell, *layout, "guide-layout.cancel", "guide-layout");
    QCoro::waitFor(std::move(laying));

    auto making = StartCommand(*shell, "object.qrTemplate");
    QWidget* qr = WaitForWindow(*shell, "qr-template");
    ASSERT_NE(qr, nullptr);
    Look(*qr, "qr-empty");
    Retype(*qr, "qr-template.field.link.url", QStringLiteral("ozon.ru/t/moloko"));
    Look(*qr, "qr-link");
    Click(Element::Button(*qr, "qr-template.templates.wifi"));
    Retype(*qr, "qr-template.field.wifi.ssid", QStringLiteral("Склад"));
    Look(*qr, "qr-wifi");
    Click(Element::Button(*qr, "qr-template.templates.text"));
    Tamsel::UTextArea* text = nullptr;
    // The object name sits on the inner editor, not on the UTextArea around it, so the areas are
    // found by type and told apart by their editor's name.
    for (QWidget* widget : qr->findChildren<QWidget*>()) {
        auto* area = dynamic_cast<Tamsel::UTextArea*>(widget);
        if (area != nullptr && area->Editor().objectName() == QStringLiteral("qr-template.field.text.text")) {
            text = area;
        }
    }
    ASSERT_NE(text, nullptr);
    // The largest QR code holds 2953 bytes in byte mode, which lowercase letters need, so 3200 of
    // them cannot fit at any error correction level.
    text->Editor().setPlainText(QString(3200, QChar('x')));
    Look(*qr, "qr-too-long");
    ClickAndWaitClosed(*shell, *qr, "qr-template.cancel", "qr-template");
    QCoro::waitFor(std::move(making));

    // Opens the dialog on an existing element by its id instead of through a command, so the
    // fields start from the stored card.
    auto editing = shell->QrByTemplate().Edit(card);
    qr = WaitForWindow(*shell, "qr-template");
    ASSERT_NE(qr, nullptr);
    EXPECT_NE(Element::Element(*qr, "qr-template.field.contact.phone2"), nullptr) << "a row per telephone";
    Look(*qr, "qr-card");
    ClickAndWaitClosed(*shell, *qr, "qr-template.cancel", "qr-template");
    QCoro::waitFor(std::move(editing));
}

INSTANTIATE_TEST_SUITE_P(Looks, GuidesAndQrLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
