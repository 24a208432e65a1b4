// The editor's own title row: where it sits, what it shows, that it moves the window, and the
// window's background in the theme.
#include "ShellFixture.h"

#include "toolkit/controls/TruncatingText.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/windows/frame/CaptionButton.h"
#include "toolkit/windows/frame/CaptionButtons.h"
#include "toolkit/windows/frame/WindowCaption.h"
#include "toolkit/windows/frame/WindowTitleBar.h"

namespace {

using Element = DialogTestSupport::DialogFixture;
using ShellTitleRowTest = ShellFixture;

// The toolkit's window parts carry no meta-object of their own: found by their C++ type.
template <typename Part> Part* PartOf(QWidget& parent)
{
    // The search takes in the whole tree below the parent, not just its direct children, and stops
    // at the first match. With no match the caller gets null, which is why each use is followed by
    // ASSERT_NE.
    for (QObject* child : parent.findChildren<QObject*>()) {
        if (auto* part = dynamic_cast<Part*>(child)) {
            return part;
        }
    }
    return nullptr;
}

TEST_F(ShellTitleRowTest, TheRowTopsTheWindowShowsItsTitleAndMovesIt)
{
    auto shell = Shell();
    auto* backdrop = dynamic_cast<Tamsel::UPanel*>(Element::Element(*shell, "editor.title.backdrop"));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->mapTo(shell.get(), QPoint()), QPoint(0, 0));
    EXPECT_EQ(backdrop->height(), 28);
    EXPECT_EQ(backdrop->width(), shell->width());
    EXPECT_TRUE(shell->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The caption buttons sit at the row's right end.
    auto* buttons = PartOf<Tamsel::CaptionButtons>(*backdrop);
    ASSERT_NE(buttons, nullptr);
    // QRect::right() is left + width - 1, so in a row 800 wide the buttons must end at 799.
    EXPECT_EQ(buttons->geometry().right(), backdrop->width() - 1);

    auto* caption = PartOf<Tamsel::WindowCaption>(*backdrop);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Text().Text(), QStringLiteral("Ziver Quorin"));
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    EXPECT_EQ(caption->Text().Text(), shell->windowTitle());
    EXPECT_NE(shell->windowTitle(), QStringLiteral("Ziver Quorin"));

    auto* area = PartOf<Tamsel::WindowTitleBar>(*backdrop);
    ASSERT_NE(area, nullptr);
    int moves = 0;
    // The handler is replaced by a counter, so the test sees that a drag sent to the caption
    // reaches the title bar area around it.
    area->StartMove = [&moves] {
        ++moves;
        return true;
    };
    const QPoint at(backdrop->width() / 3, 14);
    // The point is chosen in the row's coordinates, at half its height of 28, but QTest takes
    // positions relative to the widget that gets the event, hence mapFrom. Press, move and release
    // together must count as one move.
    QTest::mousePress(caption, Qt::LeftButton, {}, caption->mapFrom(backdrop, at));
    QTest::mouseMove(caption, caption->mapFrom(backdrop, at + QPoint(40, 0)));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, caption->mapFrom(backdrop, at + QPoint(40, 0)));
    EXPECT_EQ(moves, 1);

    // Maximise and restore from the caption button.
    Click(&buttons->Maximise());
    // The window state may change only after the event loop has run, so it is polled for up to two
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->isMaximized(); }, 2000));
    Click(&buttons->Maximise());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shell->isMaximized(); }, 2000));
}

TEST_F(ShellTitleRowTest, TheWindowBackgroundFollowsTheEditorBackingInEachTheme)
{
    auto shell = Shell("Light");
    auto* root = dynamic_cast<Tamsel::UPanel*>(Element::Element(*shell, "editor.root"));
    ASSERT_NE(root, nullptr);
    // Copied before the switch: palette and root would also agree afterwards if neither had
    // changed, so the last check compares with this colour.
    const QColor light = root->Background().color();
    EXPECT_EQ(shell->palette().color(QPalette::Window), light);
    RunCommand(*shell, "theme.dark");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->palette().color(QPalette::Window) == root->Background().color(); }, 2000));
    EXPECT_NE(shell->palette().color(QPalette::Window), light);
}

}
