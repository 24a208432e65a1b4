// The several-line text input in a dialog with real keys and input-method events: Return as a line
// break, wrapping inside the caller's height, Escape left to a composing input method, the error
// border, the placeholder and the optional limit.
#include "DialogTestSupport.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/ImeComposing.h"
#include "toolkit/fields/UTextArea.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <optional>

namespace {

using namespace Tamsel;
using DialogTestSupport::Completes;
using DialogTestSupport::Settle;

// Drives the text area in two settings. Where keys have to be shared with a dialog, the fixture
// opens a real one and keeps its task, so a test can see both that the dialog is still open and
// what it finally returned. Where only the area matters, a separate one is built without a dialog
// and its colours, pictures or text are read directly. Composition is simulated by sending the
// editor the events an input method would send. This height is given to the areas, and typing must
// not change it.
constexpr int NotesAreaHeight = 70;

// A preedit without a commit starts or continues a composition; an empty preedit with a commit
// ends it and puts the text in. The event is handled before sendEvent returns, so the caller can
// check the state straight away.
void ComposeInArea(QWidget& editor, const QString& preedit, const QString& commit = {})
{
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(&editor, &event);
}

QColor AreaToken(const char* name, const std::string& theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(name, theme)));
}

// One fixed pixel format makes two pictures comparable as whole images.
QImage AreaPicture(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Opened fills the area, the dialog and the task together, so a test calls it before touching any
// of them.
class UTextAreaTest : public DialogTestSupport::DialogFixture {
protected:
    // A dialog holding one area and a primary button that counts its clicks, open over the editor.
    UTextArea* Opened()
    {
        std::unique_ptr<DialogWindow> window = Dialogs::Create(context, "notes", "Заметки", 420, 240);
        area_ = new UTextArea(context, "notes.text", QStringLiteral("Текст заметки"), NotesAreaHeight);
        UButton* save = context.Button("notes.save", QStringLiteral("Сохранить"), [this] { ++saves_; }, std::nullopt,
            "button", "primary", 28);
        // The editor is passed as the last argument as well, besides the area itself, because the
        // keys go to the inner editor and not to the frame around it.
        Dialogs::Compact(context, &editor, *window, "notes", "Заметки", area_, {save}, 360, &area_->Editor());
        // The plain pointer is taken before the window is moved into the task below, which leaves
        // the unique_ptr empty.
        dialog_ = window.get();
        task_.emplace(AdditionalWindows::OpenAdditionalDialog(std::move(window), &editor));
        Settle();
        dialog_->activateWindow();
        // Key and focus checks depend on the dialog being the active window, which a display may
        // grant only after a while. An ASSERT cannot be used here, since it needs a method that
        // returns nothing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_));
        area_->Editor().setFocus();
        return area_;
    }

    // These guarded pointers turn null when their widgets are destroyed, so they do not dangle
    // after the dialog closes.
    QPointer<UTextArea> area_;
    QPointer<DialogWindow> dialog_;
    std::optional<QCoro::Task<std::optional<std::string>>> task_;
    int saves_ = 0;
};

TEST_F(UTextAreaTest, ReturnBreaksTheLineAndLongLinesWrapInsideTheCallersHeight)
{
    UTextArea* area = Opened();
    QPlainTextEdit& text = area->Editor();
    QTest::keyClicks(&text, "first");
    QTest::keyClick(&text, Qt::Key_Return);
    QTest::keyClicks(&text, "second");
    EXPECT_EQ(area->Text(), "first\nsecond");
    EXPECT_EQ(saves_, 0) << "Return is the text's, not the primary button's";
    EXPECT_TRUE(dialog_->isVisible());

    QTest::keyClick(&text, Qt::Key_Return);
    // 200 characters without a Return form a single paragraph, so more than one line in the last
    // block can only come from wrapping.
    QTest::keyClicks(&text, QString("word ").repeated(40));
    Settle();
    EXPECT_GT(text.document()->lastBlock().layout()->lineCount(), 1);
    EXPECT_EQ(text.horizontalScrollBar()->maximum(), 0) << "no line runs past the width";
    EXPECT_EQ(area->height(), NotesAreaHeight) << "the text scrolls, the area keeps its height";

    // Closes the dialog so that its task finishes within the test.
    QTest::keyClick(dialog_, Qt::Key_Escape);
    ASSERT_TRUE(Completes(*task_));
}

TEST_F(UTextAreaTest, EscapeStaysWithTheInputMethodWhileItComposes)
{
    UTextArea* area = Opened();
    QPlainTextEdit& text = area->Editor();
    // While composing, the character is only a preview and not yet part of the text.
    ComposeInArea(text, "に");
    EXPECT_TRUE(area->Composing());
    EXPECT_TRUE(ImeComposing::In(&text)) << "the key routes ask the focused editor";
    // This Escape belongs to the input method, where it cancels the preview. Closing the dialog
    // would throw away what the user was typing.
    QTest::keyClick(&text, Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(dialog_->isVisible());

    // Committing ends the composition, so the same key now reaches the dialog and closes it.
    ComposeInArea(text, {}, "に");
    EXPECT_FALSE(area->Composing());
    EXPECT_EQ(area->Text(), "に");
    QTest::keyClick(&text, Qt::Key_Escape);
    // Checked before the wait below, which would block on a task that never finishes. A dialog
    // left by Escape returns no value.
    ASSERT_TRUE(Completes(*task_));
    EXPECT_EQ(QCoro::waitFor(*task_), std::nullopt);
}

TEST_F(UTextAreaTest, InvalidAreaShowsTheErrorBorderAndKeepsItAcrossThemeChanges)
{
    styles.SetTheme("Light");
    UTextArea area(context, "form.body", QStringLiteral("Текст"), NotesAreaHeight);
    area.resize(240, NotesAreaHeight);
    area.show();
    EXPECT_EQ(area.Border(), AreaToken("FieldLine", "Light"));

    area.SetInvalid(true);
    EXPECT_TRUE(area.Invalid());
    EXPECT_EQ(area.Border(), AreaToken("ErrorIcon", "Light"));
    area.Editor().setFocus();
    EXPECT_EQ(area.Border(), AreaToken("ErrorIcon", "Light")) << "focused or not";
    // The error state has to survive the theme change while its colour is taken afresh from the
    // new theme.
    styles.SetTheme("Dark");
    Settle();
    EXPECT_EQ(area.Border(), AreaToken("ErrorIcon", "Dark"));
    EXPECT_EQ(area.Fill(), AreaToken("Field", "Dark"));

    area.SetInvalid(false);
    // Clearing the error must give the Dark line, not the Light one the area had before the error
    // was set.
    EXPECT_EQ(area.Border(), AreaToken("FieldLine", "Dark"));
}

TEST_F(UTextAreaTest, PlaceholderShowsOnlyWhileThereIsNoText)
{
    // Builds a new area for each picture, so two pictures differ only by the arguments given. With
    // no text the placeholder must change the picture; with text it must make no difference.
    const auto shown = [this](const QString& placeholder, const QString& text) {
        UTextArea area(context, "form.body", placeholder, NotesAreaHeight);
        area.resize(240, NotesAreaHeight);
        area.SetText(text);
        area.show();
        return AreaPicture(area);
    };
    EXPECT_NE(shown("Текст письма", ""), shown("", ""));
    EXPECT_EQ(shown("Текст письма", "Привет"), shown("", "Привет"));
}

// The limit applies to both ways in. Setting 5000 characters keeps the first 120, and pasting two
// more into the full area adds none. Without a limit, the same steps end at 5002.
TEST_F(UTextAreaTest, TextIsHeldToTheLimitOnlyWhenThereIsOne)
{
    const QString longText = QString("ж").repeated(5000);
    struct Case {
        std::optional<int> Limit;
        qsizetype Kept;
    };
    for (const Case& row : {Case {std::nullopt, 5000}, Case {120, 120}}) {
        SCOPED_TRACE(row.Kept);
        UTextArea area(context, "form.body", QStringLiteral("Текст"), NotesAreaHeight, row.Limit);
        area.SetText(longText);
        EXPECT_EQ(area.Text(), longText.left(row.Kept));
        // The paste shortcut is handled by the editor, so it is given the focus before the key is
        // sent.
        area.Editor().setFocus();
        QGuiApplication::clipboard()->setText("ab");
        QTest::keyClick(&area.Editor(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(area.Text().size(), row.Limit ? row.Kept : row.Kept + 2);
    }
}

}
