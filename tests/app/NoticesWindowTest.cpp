// The third-party notices window: each section's name, kind and licence texts in order, closed by
// its button; a damaged notices file fails before any window appears; the shipped file shows.
#include "host/NoticesWindow.h"

#include "DialogTestSupport.h"
#include "support/TempFolder.h"
#include "toolkit/buttons/ButtonCaption.h"
#include "toolkit/controls/TruncatingText.h"

#include <exception>

namespace NoticesWindowTests {

using DialogTestSupport::Completes;

// Starts Show as a coroutine, keeps its task, looks the window up with Open, compares its blocks,
// then closes it and expects the task to be complete. Failure tests pass through this wrapper: it
// owns the inner task, stores what it throws in the caller's pointer and ends normally, so
// Completes and the stored exception can be checked separately. The pointer is held by reference
// and must outlive the returned task.
QCoro::Task<> NoticesShownOrFailed(QCoro::Task<> shown, std::exception_ptr& failure)
{
    try {
        co_await shown;
    } catch (...) {
        failure = std::current_exception();
    }
}

class NoticesWindowTest : public DialogTestSupport::DialogFixture {
protected:
    // The texts of the window's blocks with the object name, in layout order.
    static QStringList Blocks(QWidget& window, const char* name)
    {
        QStringList texts;
        // Only TruncatingText widgets with this exact object name are listed, in the order
        // findChildren walks the object tree; a block of another type would simply be absent from
        // the list.
        for (auto* block : window.findChildren<Tamsel::TruncatingText*>(QString::fromLatin1(name))) {
            texts << block->Text();
        }
        return texts;
    }

    const TempFolder folder;
};

TEST_F(NoticesWindowTest, ShowsEachSectionInOrderAndClosesByItsButton)
{
    // The sample holds the odd cases: a line before the first rule, which is not shown, a text
    // without a heading, and two headings sharing one text. The first dot ends the name, so "Qt ·
    // LGPL-3.0 · dynamic" gives the name "Qt" and the kind "LGPL-3.0 · dynamic".
    const std::string path = folder.Write("notices.txt",
        "A comment.\n~~~~~~~~\nearly text\n~~~~~~~~\n### Qt · LGPL-3.0 · dynamic\n~~~~~~~~\nCopyright Qt\n  indented\n"
        "~~~~~~~~\n### zlib\n### Inter · OFL-1.1\n~~~~~~~~\nCopyright Inter\n~~~~~~~~\n");
    QCoro::Task<> shown = Tamsel::NoticesWindow::Show(context, &editor, path);
    Tamsel::DialogWindow* notices = Open("notices");
    ASSERT_NE(notices, nullptr);
    EXPECT_EQ(notices->windowTitle(), QStringLiteral("Лицензии сторонних компонентов"));
    EXPECT_EQ(notices->size(), QSize(920, 640));
    EXPECT_EQ(notices->minimumSize(), QSize(760, 480));
    EXPECT_NE(Element(*notices, "notices.root"), nullptr);
    EXPECT_NE(Element(*notices, "notices.content.root"), nullptr);
    EXPECT_NE(Element(*notices, "notices.content.viewport"), nullptr);

    EXPECT_EQ(Blocks(*notices, "notices.name"), QStringList({"Qt", "zlib", "Inter"}));
    // Three names but two kinds: the zlib heading has none, and no empty block stands in for it.
    EXPECT_EQ(Blocks(*notices, "notices.kind"), QStringList({"LGPL-3.0 · dynamic", "OFL-1.1"}));
    EXPECT_EQ(Blocks(*notices, "notices.text"),
        QStringList({"early text", "Copyright Qt\n  indented", "Copyright Inter"}));
    const auto* text = notices->findChild<Tamsel::TruncatingText*>(QStringLiteral("notices.text"));
    ASSERT_NE(text, nullptr);
    // QFontInfo describes the font really in use, not the one asked for, so a missing monospaced
    // family fails here and its substitute is printed.
    EXPECT_TRUE(QFontInfo(text->font()).fixedPitch()) << QFontInfo(text->font()).family().toStdString();
    const auto* name = notices->findChild<Tamsel::TruncatingText*>(QStringLiteral("notices.name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->font().weight(), 600);

    Tamsel::UButton* close = Button(*notices, "notices.close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Text().Text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(close->height(), 28);
    EXPECT_GE(close->width(), 88);
    // The task stays pending while the window is open; the click below is what lets it finish.
    EXPECT_FALSE(shown.isReady());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(Completes(shown));
    EXPECT_EQ(Open("notices"), nullptr);
}

TEST_F(NoticesWindowTest, ADamagedOrMissingFileFailsBeforeAnyWindow)
{
    // The first file opens a text and never closes it; the second is only named, not written.
    const std::vector<std::string> paths = {
        folder.Write("Third-party notices window.txt", "### Qt\n~~~~~~~~\nnever closed\n"), folder.Path("missing.txt")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Declared before the task, so it is destroyed after the coroutine that writes to it.
        std::exception_ptr failure;
        QCoro::Task<> shown = NoticesShownOrFailed(Tamsel::NoticesWindow::Show(context, &editor, path), failure);
        EXPECT_TRUE(Completes(shown));
        EXPECT_NE(failure, nullptr);
        EXPECT_EQ(Open("notices"), nullptr);
    }
    std::exception_ptr failure;
    QCoro::Task<> shown = NoticesShownOrFailed(Tamsel::NoticesWindow::Show(context, &editor, paths[0]), failure);
    ASSERT_TRUE(Completes(shown));
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& unclosed) {
        // The message carries the file name alone, without the temporary folder's path.
        EXPECT_STREQ(unclosed.what(), "Незакрытый текст в файле уведомлений: Third-party notices window.txt");
    }
}

TEST_F(NoticesWindowTest, TheShippedNoticesShowEveryComponent)
{
    // Without a path, Show reads the shipped file.
    QCoro::Task<> shown = Tamsel::NoticesWindow::Show(context, &editor);
    Tamsel::DialogWindow* notices = Open("notices");
    ASSERT_NE(notices, nullptr);
    // Counts name blocks, so a component added to or dropped from the shipped file changes this
    // number.
    EXPECT_EQ(Blocks(*notices, "notices.name").size(), 23);
    QTest::keyClick(notices, Qt::Key_Escape);
    EXPECT_TRUE(Completes(shown));
}

}
