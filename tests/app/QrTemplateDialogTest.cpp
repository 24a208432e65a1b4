// The QR template dialog with real keys and clicks over a shown editor: the template it opens on,
// values kept across templates, missing values flagged under their fields, a text too long for a
// code, the Wi-Fi options, closing without a result, and every previewed code read back by an
// independent reader.
#include "DialogTestSupport.h"

#include "support/EditorLabels.h"

#include "authoring/QrCodeCanvas.h"
#include "authoring/QrTemplateDialog.h"
#include "authoring/QrTemplatePreview.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/fields/UTextArea.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTextCursor>

#include <ZXing/ReadBarcode.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Tamsel;
using DialogTestSupport::ClickCentre;
using DialogTestSupport::Completes;
using DialogTestSupport::Settle;

// The code as the preview shows it, read by zxing-cpp; "unreadable" when it finds none.
std::string ReadPreviewedCode(QWidget& frame)
{
    // The widget is drawn into an image and reduced to one byte of brightness per pixel, the form
    // that the reader is told to expect below.
    const QImage grey = frame.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    // The view only points into the pixels of `grey`, which must therefore outlive the reading.
    // The row length is passed because QImage pads rows to four bytes: 150 pixels take 152 bytes.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? result.text() : "unreadable";
}

// Runs the dialog as the coroutine kept in `task_`. A test calls `Opened`, works on the controls
// through the static helpers, closes the window with `Confirm` or in another way, and then takes
// the result with `Answer`. The helpers find controls by their ids at each call, because changing
// the template replaces the fields.
class QrTemplateDialogTest : public DialogTestSupport::DialogFixture {
protected:
    using Result = std::optional<std::string>;

    // The dialog opened over the editor with the initial text, shown and active.
    DialogWindow* Opened(const std::optional<std::string>& initialText)
    {
        // Replaces the task of an earlier round, so a test that opens the dialog several times
        // takes each answer before it opens the next.
        task_.emplace(QrTemplateDialog::Edit(
            context, &editor, initialText, "Вставить на этикетку", TestSupport::NewElement("qr")));
        Settle();
        DialogWindow* window = Open(QrTemplateDialog::WindowId);
        EXPECT_NE(window, nullptr);
        // A function that returns a value can't use the fatal assertions, so a missing window
        // comes back as null and each test asserts on it.
        if (window) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            Drawn(*window);
        }
        return window;
    }

    // Until the preview shows the code of the last text: it is encoded on a worker.
    static void Drawn(QWidget& window)
    {
        auto* preview = Only<QrTemplatePreview>(window);
        // Ends this helper and not the test, so a test that uses the preview itself looks it up
        // and checks it again.
        ASSERT_NE(preview, nullptr);
        // The wait keeps the event loop running, which lets the finished code get from the worker
        // to the preview; after 5 seconds it counts as a failure.
        EXPECT_TRUE(QTest::qWaitFor([preview] { return !preview->Pending(); }, 5000));
    }

    Result Answer()
    {
        // Checked first, so a dialog that is still open is reported as a failure at this point,
        // before its result is asked for.
        EXPECT_TRUE(Completes(*task_));
        return QCoro::waitFor(*task_);
    }

    // Tries each widget with a `dynamic_cast`, which works for classes without Qt's meta-object
    // too. The first match is returned without looking for a second, and null when there is none.
    template <typename Type>
    static Type* Only(QWidget& window)
    {
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<Type*>(widget)) {
                return found;
            }
        }
        return nullptr;
    }
    // Ids are made of the template and the field, such as "qr-template.field.link.url". Null means
    // that the field is not in the window now, which tests use to show that another template is
    // open.
    static UField* Line(QWidget& window, const std::string& templateKey, const std::string& fieldKey)
    {
        return dynamic_cast<UField*>(Element(window, "qr-template.field." + templateKey + "." + fieldKey));
    }
    // In a text area the id belongs to the inner editor, so the area is found by looking at the
    // editor of each one.
    static UTextArea* Area(QWidget& window, const std::string& templateKey, const std::string& fieldKey)
    {
        const QString id = QString::fromStdString("qr-template.field." + templateKey + "." + fieldKey);
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            auto* area = dynamic_cast<UTextArea*>(widget);
            if (area && area->Editor().objectName() == id) {
                return area;
            }
        }
        return nullptr;
    }
    static DesignKit::FieldNote* Note(QWidget& window, const std::string& id)
    {
        return dynamic_cast<DesignKit::FieldNote*>(window.findChild<QWidget*>(QString::fromStdString(id)));
    }
    // The note's text while it shows, else empty.
    static QString Shown(QWidget& window, const std::string& id)
    {
        DesignKit::FieldNote* note = Note(window, id);
        // A note that is missing and one that is hidden both read as empty; a test that has to
        // tell them apart asks `Note`.
        return note && note->isVisible() ? note->TextPart().Text() : QString();
    }
    static void Tile(QWidget& window, const std::string& templateKey)
    {
        ClickCentre(Button(window, "qr-template.templates." + templateKey));
    }
    // Returns once the preview has caught up with the text, so a test can check the code straight
    // away. Tests of what happens during the encoding send their keys themselves.
    static void Type(QWidget* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        field->setFocus();
        DialogTestSupport::Type(field, text);
        Drawn(*field->window());
    }
    static void Paste(QWidget& field, const QString& text)
    {
        field.setFocus();
        QGuiApplication::clipboard()->setText(text);
        // Everything is selected first, so the pasted text replaces the old one and arrives as a
        // single change, however long it is.
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        Settle();
        Drawn(*field.window());
    }
    // Does not wait for the dialog to close: with a value missing it stays open, and otherwise
    // `Answer` does the waiting.
    static void Confirm(QWidget& window) { ClickCentre(Button(window, "qr-template.insert")); }

    // Empty until `Opened` fills it, so `Answer` may be called only after that.
    std::optional<QCoro::Task<Result>> task_;
};

TEST_F(QrTemplateDialogTest, ANewCodeStartsOnTheLinkWithNoDataAndConfirmingAsksForTheAddress)
{
    DialogWindow* window = Opened(std::nullopt);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "QR-код по шаблону");
    EXPECT_TRUE(Button(*window, "qr-template.templates.link")->Selected());
    EXPECT_FALSE(Button(*window, "qr-template.templates.text")->Selected());
    auto* preview = Only<QrTemplatePreview>(*window);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->EmptyBox().isVisible());
    EXPECT_FALSE(preview->Code().isVisible());
    EXPECT_FALSE(preview->ErrorBox().isVisible());
    UButton* insert = Button(*window, "qr-template.insert");
    EXPECT_EQ(insert->Ziver(), "Вставить на этикетку");
    // The button stays usable with nothing filled in; pressing it is what flags the missing value
    // and moves the focus there.
    EXPECT_TRUE(insert->isEnabled());

    Confirm(*window);
    UField* url = Line(*window, "link", "url");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(Shown(*window, "qr-template.note.link.url"), "Укажите адрес сайта");
    EXPECT_TRUE(url->Invalid());
    EXPECT_TRUE(url->hasFocus());
    EXPECT_TRUE(window->isVisible());

    Type(url, "shop.example/товар");
    EXPECT_FALSE(url->Invalid()) << "a filled field loses its flag";
    EXPECT_EQ(Shown(*window, "qr-template.note.link.url"), "");
    EXPECT_TRUE(preview->Code().isVisible());
    EXPECT_EQ(preview->PayloadCaption().Text(), "https://shop.example/товар");
    Confirm(*window);
    EXPECT_EQ(Answer(), "https://shop.example/товар");
}

TEST_F(QrTemplateDialogTest, ATypedAddressSurvivesAVisitToWifi)
{
    DialogWindow* window = Opened(std::nullopt);
    ASSERT_NE(window, nullptr);
    Type(Line(*window, "link", "url"), "example.com");
    Tile(*window, "wifi");
    // The link's field is gone while Wi-Fi is open, so its text has to be kept outside the field.
    // For the same reason the field is looked up again further down and no earlier pointer is
    // used.
    EXPECT_EQ(Line(*window, "link", "url"), nullptr);
    ASSERT_NE(Line(*window, "wifi", "ssid"), nullptr);
    EXPECT_TRUE(Button(*window, "qr-template.templates.wifi")->Selected());
    EXPECT_FALSE(Button(*window, "qr-template.templates.link")->Selected());

    Tile(*window, "link");
    UField* url = Line(*window, "link", "url");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->text(), "example.com");
    Confirm(*window);
    EXPECT_EQ(Answer(), "https://example.com");
}

TEST_F(QrTemplateDialogTest, AContactCardShowsATelephoneRowPerTelLineAndComesBackUnfolded)
{
    // The lines end in a bare line feed and the note is folded: a break followed by a space
    // continues the line, so the break and that one space go and "Звонить после обеда" remains.
    // The answer has CRLF between its lines, the note in one piece and each telephone's type as it
    // was given.
    const std::string card = "BEGIN:VCARD\nVERSION:3.0\nN:Иванова;Анна;;;\nFN:Анна Иванова\n"
                             "TEL;TYPE=CELL:+79991234567\nTEL;TYPE=HOME:+7 495 123-45-67\nTEL;TYPE=WORK,FAX:8 800 1\n"
                             "NOTE:Звонить \n после обеда\nEND:VCARD\n";
    DialogWindow* window = Opened(card);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Button(*window, "qr-template.templates.contact")->Selected());
    struct Row {
        const char* Key;
        const char* Text;
    };
    // The first telephone has the plain key and the ones after it are numbered from 1, so three
    // lines end at "phone2" and "phone3" must not exist.
    for (const Row& row : {Row {"phone", "+79991234567"}, Row {"phone1", "+7 495 123-45-67"}, Row {"phone2", "8 800 1"}}) {
        SCOPED_TRACE(row.Key);
        UField* field = Line(*window, "contact", row.Key);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QString::fromUtf8(row.Text));
    }
    EXPECT_EQ(Line(*window, "contact", "phone3"), nullptr);
    EXPECT_EQ(Line(*window, "contact", "last")->text(), "Иванова");

    Confirm(*window);
    EXPECT_EQ(Answer(),
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Иванова;Анна;;;\r\nFN:Анна Иванова\r\nTEL;TYPE=CELL:+79991234567\r\n"
        "TEL;TYPE=HOME:+7 495 123-45-67\r\nTEL;TYPE=WORK,FAX:8 800 1\r\nNOTE:Звонить после обеда\r\nEND:VCARD");
}

TEST_F(QrTemplateDialogTest, ATextTooLongForACodeHoldsTheConfirmBackUntilItIsShortened)
{
    DialogWindow* window = Opened("заметка");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Button(*window, "qr-template.templates.text")->Selected());
    UTextArea* area = Area(*window, "text", "text");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->height(), 120);
    auto* preview = Only<QrTemplatePreview>(*window);
    UButton* insert = Button(*window, "qr-template.insert");

    // Lower-case letters are encoded as bytes, and the largest QR code holds 2953 of those, so
    // 5000 can't fit at any size.
    Paste(area->Editor(), QString(5000, QChar('x')));
    EXPECT_FALSE(insert->isEnabled());
    EXPECT_TRUE(area->Invalid());
    EXPECT_EQ(Shown(*window, "qr-template.note.text.text"), "Текст не помещается в QR-код");
    EXPECT_TRUE(preview->ErrorBox().isVisible());
    EXPECT_FALSE(preview->Code().isVisible());
    // The caption is cut to 300 characters and an ellipsis, while the text in the field stays
    // whole.
    EXPECT_EQ(preview->PayloadCaption().Text(), QString(300, QChar('x')) + "…");

    Paste(area->Editor(), "короче");
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_FALSE(area->Invalid());
    EXPECT_EQ(Shown(*window, "qr-template.note.text.text"), "");
    EXPECT_TRUE(preview->Code().isVisible());
    // Goes to the editor after a valid text, when the confirm button is enabled again; if Return
    // confirmed the dialog, the "2" would be missing from the answer.
    QTest::keyClick(&area->Editor(), Qt::Key_Return);
    QTest::keyClicks(&area->Editor(), "2");
    Confirm(*window);
    EXPECT_EQ(Answer(), "короче\n2") << "Return is a line of the text, not the confirmation";
}

TEST_F(QrTemplateDialogTest, KeysTypedWhileACodeIsEncodedEndOnTheCodeOfTheLastText)
{
    DialogWindow* window = Opened("Партия 2024-07");
    ASSERT_NE(window, nullptr);
    UTextArea* area = Area(*window, "text", "text");
    ASSERT_NE(area, nullptr);
    auto* preview = Only<QrTemplatePreview>(*window);
    area->Editor().setFocus();
    // The keys go in at the cursor, which has to stand behind the text that is already there.
    area->Editor().moveCursor(QTextCursor::End);
    // Each key asks for a code while the one before may still be made.
    for (const char letter : std::string(", SKU A-1047")) {
        // No wait between the keys, unlike in `Type`, so that several requests can overlap and an
        // older code may be finished after a newer text.
        QTest::keyClick(&area->Editor(), letter);
        EXPECT_EQ(preview->PayloadCaption().Text(), area->Text()) << "the caption never waits for the code";
    }
    // Takes the 7 away again, so the last text is shorter than the one before: a code left from
    // that one would read "A-1047" and fail the check below.
    QTest::keyClick(&area->Editor(), Qt::Key_Backspace);
    Drawn(*window);
    ASSERT_TRUE(preview->Code().isVisible());
    EXPECT_EQ(preview->PayloadCaption().Text(), "Партия 2024-07, SKU A-104");
    EXPECT_EQ(ReadPreviewedCode(preview->CodeFrame()), "Партия 2024-07, SKU A-104");

    // Emptied while a code is still being made: the empty box, not that late code.
    QTest::keyClick(&area->Editor(), Qt::Key_A, Qt::ControlModifier);
    // The single letter replaces the selected text and asks for a code, and Backspace empties the
    // field right behind it.
    QTest::keyClick(&area->Editor(), Qt::Key_X);
    QTest::keyClick(&area->Editor(), Qt::Key_Backspace);
    Drawn(*window);
    EXPECT_TRUE(preview->EmptyBox().isVisible());
    EXPECT_FALSE(preview->Code().isVisible());
}

TEST_F(QrTemplateDialogTest, WithoutAPasswordThePasswordFieldIsOffAndTheWarningGone)
{
    DialogWindow* window = Opened(std::nullopt);
    ASSERT_NE(window, nullptr);
    Tile(*window, "wifi");
    // The semicolon separates fields in a Wi-Fi code, so the name comes back as "Кафе\;1" in the
    // answer.
    Type(Line(*window, "wifi", "ssid"), "Кафе;1");
    Type(Line(*window, "wifi", "password"), "secret");
    EXPECT_EQ(Shown(*window, "qr-template.wifi.warning"), "Пароль хранится в файле открытым текстом");
    // Switched on before the security is changed, to show that rebuilding the options keeps it.
    ClickCentre(Button(*window, "qr-template.wifi.hidden"));
    UButton* security = Button(*window, "qr-template.wifi.security");
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->Ziver(), "WPA/WPA2/WPA3");

    ClickCentre(security);
    QMenu* menu = nullptr;
    // The menu is looked up anew on each try, since it may not exist yet at the first one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = window->findChild<QMenu*>("qr-template.wifi.security.menu");
        return menu && menu->isVisible();
    }, 2000));
    // The third entry, the one without a password; the click goes to the middle of its place in
    // the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[2]).center());
    Settle();

    UField* password = Line(*window, "wifi", "password");
    ASSERT_NE(password, nullptr);
    EXPECT_FALSE(password->isEnabled());
    EXPECT_EQ(password->text(), "secret") << "kept, only not used";
    // The note must be gone and not just hidden, which `Shown` could not tell.
    EXPECT_EQ(Note(*window, "qr-template.wifi.warning"), nullptr);
    EXPECT_EQ(Button(*window, "qr-template.wifi.security")->Ziver(), "Без пароля");
    EXPECT_TRUE(Button(*window, "qr-template.wifi.hidden")->Selected());
    Confirm(*window);
    // The password still stands in its disabled field but has no part in the code, and the hidden
    // network is kept as "H:true".
    EXPECT_EQ(Answer(), "WIFI:T:nopass;S:Кафе\\;1;H:true;;");
}

TEST_F(QrTemplateDialogTest, CancelEscapeAndTheFrameCloseGiveNothing)
{
    for (const char* way : {"cancel", "escape", "frame"}) {
        SCOPED_TRACE(way);
        DialogWindow* window = Opened("https://example.com");
        ASSERT_NE(window, nullptr);
        // Copied into a string so that the comparisons look at the text and not at the pointers.
        const std::string chosen = way;
        if (chosen == "cancel") {
            ClickCentre(Button(*window, "qr-template.cancel"));
        } else if (chosen == "escape") {
            QTest::keyClick(Line(*window, "link", "url"), Qt::Key_Escape);
        } else {
            CloseButton(*window);
        }
        // A valid link was open each time, so an empty answer comes from the way of closing and
        // not from missing data. It also finishes the task before the next round replaces it.
        EXPECT_EQ(Answer(), std::nullopt);
    }
}

TEST_F(QrTemplateDialogTest, EveryPreviewedCodeReadsBackAsTheTextTheDialogGives)
{
    // The texts cover several templates and the characters that are easily lost on the way:
    // escaped quotes and semicolons, CRLF line ends, percent signs and Cyrillic.
    const std::vector<std::string> texts {
        "https://example.com/товар?id=42",
        "WIFI:T:WPA;S:Кафе \\\"Уют\\\";P:p\\;ss;;",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Петров;Пётр;;;\r\nFN:Пётр Петров\r\nORG:ООО Ромашка\r\nTEL;TYPE=CELL:+79991234567\r\nEND:VCARD",
        "tel:+79991234567",
        "mailto:shop@example.com?subject=%D0%97%D0%B0%D0%BA%D0%B0%D0%B7",
        "SMSTO:+79991234567:Заказ готов",
        "Свой текст: 2 строки\nвторая",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        DialogWindow* window = Opened(text);
        ASSERT_NE(window, nullptr);
        auto* preview = Only<QrTemplatePreview>(*window);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->Code().isVisible());
        EXPECT_EQ(preview->Code().size(), QSize(150, 150));
        // Read before the confirmation, while the window and its preview are still there.
        const std::string shown = ReadPreviewedCode(preview->CodeFrame());
        Confirm(*window);
        const Result answer = Answer();
        // Stops here when there is no answer, because the next lines read the value of the
        // optional.
        ASSERT_TRUE(answer.has_value());
        // Two separate checks: the picture must say what the dialog returns, and that must equal
        // the text it was opened with. The second alone would not notice a wrong picture.
        EXPECT_EQ(shown, *answer);
        EXPECT_EQ(*answer, text) << "an unchanged text is built back as it was";
    }
}

}
