// The program's own title bar driven by real pointer events: where a press moves or resizes the
// window, the caption buttons, double-click zoom, the room the bar takes and the title it shows.
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/windows/frame/CaptionButton.h"
#include "toolkit/windows/frame/CaptionButtons.h"
#include "toolkit/windows/frame/WindowCaption.h"
#include "toolkit/windows/frame/WindowEdge.h"
#include "toolkit/windows/frame/WindowResizeEdges.h"
#include "toolkit/windows/frame/WindowTitleBar.h"
#include "toolkit/windows/frame/WindowTitleZoom.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include "appearance/builtin/UiDefaults.h"

#include "LookSupport.h"
#include "ProgramLookFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Tamsel::CaptionButton;
using Tamsel::CaptionButtons;
using Tamsel::CaptionKind;
using Tamsel::UPanel;
using Tamsel::WindowsTitleBar;

// Opens windows that have the program's title bar, sends them mouse events and checks what the bar
// does. Registered builds a window and hands it to context.Window, after which Bar finds the bar
// attached to it; Shown then waits until it is on screen. Watch swaps the bar's move and resize
// actions for recorders that fill moves and resizes, which PressAt's events are checked against. A
// test puts ids in stored before registering a window, to act as if its geometry had been saved.
class TitleBarTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    TitleBarTest()
    {
        WindowsTitleBar::Initialize(*qApp);
        context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
            // The lookup reads the stored set when it is asked and not now, so a test can still
            // change the set up to the moment it registers a window.
            WindowsTitleBar::Attach(context, made, id, titleBar,
                [this](const std::string& asked) { return stored.contains(asked); });
        };
    }

    // A registered window with some content under its bar, sized as its maker sizes it.
    std::unique_ptr<QWidget> Registered(const std::string& id, QSize size, Qt::WindowFlags flags = Qt::Window,
        int minimumHeight = 0, bool titleBar = false)
    {
        auto made = std::make_unique<QWidget>(nullptr, flags);
        made->setWindowTitle(QStringLiteral("Печать этикеток"));
        made->resize(size);
        made->setMinimumHeight(minimumHeight);
        auto* layout = new QVBoxLayout(made.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QWidget);
        // Comes last because attaching the bar works from what the window already has: its flags
        // decide whether it gets a bar, and its height and minimum height are raised to make room.
        context.Window(*made, id, titleBar);
        return made;
    }

    // Of gives null for a window that has no bar, so this is for windows known to have received
    // one.
    static WindowsTitleBar& Bar(const QWidget& of)
    {
        WindowsTitleBar* bar = WindowsTitleBar::Of(of);
        EXPECT_NE(bar, nullptr);
        return *bar;
    }

    // The ASSERT leaves only this helper, not the test that called it. The last line lets layouts
    // and other queued work settle, so positions read afterwards are final.
    static void Shown(QWidget& target)
    {
        target.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
        QCoreApplication::processEvents();
    }

    // Records the platform's moves and resizes the bar would start.
    void Watch(const QWidget& of)
    {
        WindowsTitleBar& bar = Bar(of);
        // Both recorders return true but leave the window alone, so it keeps its place and size
        // and the points of later presses stay valid.
        bar.Area().StartMove = [this] {
            ++moves;
            return true;
        };
        bar.Area().Edges().StartResize = [this](Qt::Edges edges) {
            resizes.push_back(edges);
            return true;
        };
    }

    // A left press where the window shows the point, delivered to the control there, then a move
    // by the offset with the button held and the release there.
    static void PressAt(QWidget& target, QPoint point, QPoint drag = {})
    {
        // childAt gives null where no child covers the point; the window itself then takes the
        // press.
        QWidget* under = target.childAt(point);
        under = under ? under : &target;
        // QTest expects the position in the receiver's own coordinates, so the window's point is
        // converted first.
        const QPoint local = under->mapFrom(&target, point);
        QTest::mousePress(under, Qt::LeftButton, {}, local);
        if (!drag.isNull()) {
            QTest::mouseMove(under, local + drag);
        }
        // The release goes to the control that was pressed even if the offset lies outside it, as
        // it would for a real pointer held down. That is how a test can press a button without
        // clicking it.
        QTest::mouseRelease(under, Qt::LeftButton, {}, local + drag);
    }

    std::set<std::string> stored;
    int moves = 0;
    std::vector<Qt::Edges> resizes;
};

TEST_F(TitleBarTest, TheBarTakesItsRoomUnlessTheMakerAllowedForIt)
{
    struct Case {
        const char* Name;
        bool TitleBar;
        bool Stored;
        int Height;
        int MinimumHeight;
    };
    // The bar and its divider take 32 + 1 = 33: 240 becomes 273 and 180 becomes 213. With stored
    // geometry the height stays, but the minimum still grows. When the maker allowed for the bar,
    // neither changes.
    const Case cases[] = {
        {"sizes without the bar, no geometry stored", false, false, 273, 213},
        {"stored geometry keeps the height", false, true, 240, 213},
        {"the maker allowed for the bar", true, false, 240, 180},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Name);
        stored.clear();
        if (row.Stored) {
            stored.insert("print-window");
        }
        auto print = Registered("print-window", {500, 240}, Qt::Window, 180, row.TitleBar);
        EXPECT_EQ(print->height(), row.Height);
        EXPECT_EQ(print->minimumHeight(), row.MinimumHeight);
        EXPECT_TRUE(print->windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    // A fixed height stays fixed, and the content keeps its height under the bar.
    auto fixed = std::make_unique<QDialog>();
    // A fixed size sets minimum and maximum alike, so both have to grow by 33 together. Raising
    // one alone would leave the window resizable or squeeze its content.
    fixed->setFixedSize(400, 200);
    context.Window(*fixed, "fixed");
    EXPECT_EQ(fixed->minimumHeight(), 233);
    EXPECT_EQ(fixed->maximumHeight(), 233);
    EXPECT_EQ(fixed->height(), 233);
}

TEST_F(TitleBarTest, TheEditorAndWindowsWithoutTheSystemFrameKeepTheirOwn)
{
    // Three reasons for getting no bar: the id "editor", the tool window type, and a window that
    // was frameless before it was registered.
    auto editor = Registered("editor", {800, 600}, Qt::Window, 300);
    auto tool = Registered("palette", {300, 200}, Qt::Tool);
    auto bare = Registered("splash", {300, 200}, Qt::Window | Qt::FramelessWindowHint);
    for (const QWidget* each : {editor.get(), tool.get(), bare.get()}) {
        SCOPED_TRACE(std::to_string(each->width()));
        EXPECT_EQ(WindowsTitleBar::Of(*each), nullptr);
        // A zero top margin shows that no room was set aside either, so the content still begins
        // at the top.
        EXPECT_EQ(each->contentsMargins().top(), 0);
    }
    EXPECT_EQ(editor->height(), 600);
    EXPECT_EQ(editor->minimumHeight(), 300);
    EXPECT_FALSE(editor->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(TitleBarTest, APressMovesFromTheBarResizesFromTheEdgesAndLeavesTheCaptionButtonsTheirOwn)
{
    auto print = Registered("print-window", {600, 400});
    Shown(*print);
    Watch(*print);
    CaptionButtons& buttons = Bar(*print).Buttons();
    // The centre of the close button in window coordinates: its geometry is relative to the group
    // of buttons, so the group's own x is added.
    const int closeX = buttons.x() + buttons.Close().geometry().center().x();

    struct Case {
        const char* Name;
        QPoint At;
        QPoint Drag;
        int Moves;
        std::optional<Qt::Edges> Resize;
    };
    // Qt's threshold for a drag plus 4 pixels, so the movement counts as a drag whatever the
    // platform's setting.
    const QPoint drag(QApplication::startDragDistance() + 4, 0);
    // Released off the button: no click.
    const QPoint offButton(-60, 0);
    // The corner reaches further than the edge: (2, 10) is 10 below the top and still resizes both
    // sides. The bar covers y 0 to 31, so the divider at y 32 is the first row that no longer
    // moves the window. Edges act on the press alone, while a move needs a drag.
    const Case cases[] = {
        {"a drag on the title moves", {200, 16}, drag, 1, std::nullopt},
        {"a press alone does not move", {200, 16}, {}, 0, std::nullopt},
        {"a drag from a caption button does not move", {closeX, 16}, offButton, 0, std::nullopt},
        {"the top edge inside the bar", {300, 1}, {}, 0, Qt::TopEdge},
        {"the top left corner", {1, 2}, {}, 0, Qt::TopEdge | Qt::LeftEdge},
        {"along the left edge near the top", {2, 10}, {}, 0, Qt::TopEdge | Qt::LeftEdge},
        {"the right edge in the content", {598, 200}, {}, 0, Qt::RightEdge},
        {"the bottom right corner", {597, print->height() - 2}, {}, 0, Qt::BottomEdge | Qt::RightEdge},
        {"the content itself", {300, 200}, drag, 0, std::nullopt},
        {"the divider under the bar", {300, 32}, drag, 0, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Name);
        // Both records are cleared for each row, so a row can't pass or fail on what the one
        // before it left behind.
        moves = 0;
        resizes.clear();
        PressAt(*print, row.At, row.Drag);
        EXPECT_EQ(moves, row.Moves);
        if (row.Resize) {
            // ASSERT guards the index in the next line, which would read past the end of an empty
            // list.
            ASSERT_EQ(resizes.size(), 1U);
            EXPECT_EQ(resizes[0], *row.Resize);
        } else {
            EXPECT_TRUE(resizes.empty());
        }
    }
    EXPECT_TRUE(print->isVisible()) << "no press above reached the close button's click";

    // A maximised window has no edges: the bar's top moves it instead.
    print->showMaximized();
    QCoreApplication::processEvents();
    // Only the resizes need clearing: the last row above ended with moves at 0, so the count of 1
    // below comes from this press.
    resizes.clear();
    PressAt(*print, {300, 1}, drag);
    EXPECT_TRUE(resizes.empty());
    EXPECT_EQ(moves, 1);
}

TEST_F(TitleBarTest, ADoubleClickOnTheTitleZoomsOnlyAWindowThatMayMaximise)
{
    auto wide = Registered("print-window", {700, 400});
    auto dialog = std::make_unique<QDialog>();
    // A fixed size is what keeps this dialog from being maximised; the double click on its title
    // must then do nothing.
    dialog->setFixedSize(420, 260);
    context.Window(*dialog, "message");
    for (QWidget* each : {static_cast<QWidget*>(wide.get()), static_cast<QWidget*>(dialog.get())}) {
        Shown(*each);
        Watch(*each);
    }
    UPanel& wideBar = Bar(*wide).Bar();

    // The same double click is sent twice: the first maximises and the second restores. The middle
    // button's Kind must follow, since it shows the action the next click would take.
    QTest::mouseDClick(&wideBar, Qt::LeftButton, {}, {200, 16});
    EXPECT_TRUE(wide->isMaximized());
    EXPECT_EQ(Bar(*wide).Buttons().Maximise().Kind(), CaptionKind::Restore);
    QTest::mouseDClick(&wideBar, Qt::LeftButton, {}, {200, 16});
    EXPECT_FALSE(wide->isMaximized());
    EXPECT_EQ(Bar(*wide).Buttons().Maximise().Kind(), CaptionKind::Maximise);
    // A double click contains presses too, and the recorder would have counted one that was taken
    // for a drag.
    EXPECT_EQ(moves, 0) << "a double click is no drag";

    QTest::mouseDClick(&Bar(*dialog).Bar(), Qt::LeftButton, {}, {200, 16});
    EXPECT_FALSE(dialog->isMaximized());
    // Applies is the rule by itself, and it must agree with what the double clicks on both windows
    // just did.
    EXPECT_FALSE(Tamsel::WindowTitleZoom::Applies(*dialog));
    EXPECT_TRUE(Tamsel::WindowTitleZoom::Applies(*wide));
}

TEST_F(TitleBarTest, TheCaptionButtonsMinimiseMaximiseRestoreAndClose)
{
    auto print = Registered("print-window", {700, 400});
    Shown(*print);
    CaptionButtons& buttons = Bar(*print).Buttons();
    for (const CaptionButton* button : {&buttons.Minimise(), &buttons.Maximise(), &buttons.Close()}) {
        EXPECT_EQ(button->width(), 46);
        EXPECT_EQ(button->height(), 32);
    }

    QTest::mouseClick(&buttons.Maximise(), Qt::LeftButton);
    EXPECT_TRUE(print->isMaximized());
    EXPECT_EQ(buttons.Maximise().Kind(), CaptionKind::Restore);
    // Checked while maximised, when the width has changed, so a group left at its old position
    // would be noticed.
    EXPECT_EQ(buttons.x() + buttons.width(), print->width()) << "the buttons follow the right end";
    QTest::mouseClick(&buttons.Maximise(), Qt::LeftButton);
    EXPECT_FALSE(print->isMaximized());

    QTest::mouseClick(&buttons.Minimise(), Qt::LeftButton);
    EXPECT_TRUE(print->isMinimized());
    // Brings the window back from the minimised state, so that being hidden after the next click
    // is the work of the close button.
    print->showNormal();
    QCoreApplication::processEvents();

    QTest::mouseClick(&buttons.Close(), Qt::LeftButton);
    // Closing hides the window but doesn't destroy it; the unique_ptr still owns it, so it can be
    // asked.
    EXPECT_FALSE(print->isVisible());
}

TEST_F(TitleBarTest, TheTitleFollowsTheWindowAndKeepsClearOfTheButtonsItShows)
{
    struct Case {
        const char* Id;
        Qt::WindowFlags Flags;
        bool Fixed;
        int RightMargin;
        bool Minimise;
        bool Maximise;
    };
    // The right margin is 46 for each button shown plus 8: 46 + 8 = 54 with one, 92 + 8 = 100 with
    // two and 138 + 8 = 146 with three.
    const Case cases[] = {
        {"close-only", Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint, false,
            54, false, false},
        {"min-max", Qt::Window, false, 146, true, true},
        {"min-fixed", Qt::Window, true, 100, true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Id);
        auto print = Registered(row.Id, {640, 400}, row.Flags);
        // The size is fixed after the bar was attached, so the bar has to notice that the window
        // can no longer be maximised and drop that button.
        if (row.Fixed) {
            print->setFixedSize(print->size());
        }
        Shown(*print);
        const WindowsTitleBar& bar = Bar(*print);
        EXPECT_EQ(bar.Caption().Margin(), QMargins(12, 0, row.RightMargin, 0));
        EXPECT_EQ(bar.Buttons().Minimise().isVisible(), row.Minimise);
        EXPECT_EQ(bar.Buttons().Maximise().isVisible(), row.Maximise);
        EXPECT_TRUE(bar.Buttons().Close().isVisible());
        EXPECT_EQ(bar.Buttons().width(), row.RightMargin - 8) << "the margin covers exactly the buttons shown";
    }

    auto print = Registered("print-window", {640, 400});
    Shown(*print);
    const Tamsel::TruncatingText& title = Bar(*print).Caption().Text();
    EXPECT_EQ(title.Text(), QStringLiteral("Печать этикеток"));
    print->setWindowTitle(QStringLiteral("Настройка принтера"));
    EXPECT_EQ(title.Text(), QStringLiteral("Настройка принтера"));
    // The text lies over the bar. If it took mouse events itself, a press on the title would not
    // reach the bar and could not move the window.
    EXPECT_TRUE(title.testAttribute(Qt::WA_TransparentForMouseEvents));

    // With all three buttons, 260 - 12 - 146 leaves 102 for the title, too little for the text
    // just set.
    print->resize(260, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(title.Cut()) << "a narrow window cuts its title before the buttons";
}

TEST_F(TitleBarTest, ContentReplacedAfterOpeningStaysUnderTheBar)
{
    auto dialog = Registered("print-window", {500, 300});
    Shown(*dialog);
    QLayout* layout = dialog->layout();
    // Deleting a widget also takes it out of its layout, so the new one becomes the sole content.
    delete layout->itemAt(0)->widget();
    auto* replaced = new QWidget;
    layout->addWidget(replaced);
    QCoreApplication::processEvents();
    // The content starts at 33, under bar and divider, and fills the rest. A widget added after
    // the bar was attached must get the same room as the first one.
    EXPECT_EQ(replaced->geometry(), QRect(0, 33, 500, dialog->height() - 33));

    auto main = std::make_unique<QMainWindow>();
    main->resize(500, 300);
    main->setCentralWidget(new QWidget);
    context.Window(*main, "sheets");
    Shown(*main);
    auto* central = new QWidget;
    // A QMainWindow places its central widget through a layout of its own and deletes the old one
    // when it is replaced, so this way of swapping content is checked separately.
    main->setCentralWidget(central);
    QCoreApplication::processEvents();
    EXPECT_EQ(central->geometry().top(), 33);
    EXPECT_EQ(Bar(*main).Bar().geometry(), QRect(0, 0, 500, 32));
    EXPECT_EQ(Bar(*main).Divider().geometry(), QRect(0, 32, 500, 1));
}

TEST_F(TitleBarTest, TheBarHearsTheStylePassesWhileItsWindowIsOpen)
{
    // Counts of listeners are compared rather than fixed numbers, because other parts may be
    // listening already.
    const std::size_t before = styles.PaintApplied.Count();
    auto print = Registered("print-window", {500, 300});
    const std::size_t open = styles.PaintApplied.Count();
    Shown(*print);
    print->close();
    // Closing must drop exactly one listener although the window still exists, so a closed window
    // does no work when the theme changes.
    EXPECT_EQ(styles.PaintApplied.Count(), open - 1);
    Shown(*print);
    EXPECT_EQ(styles.PaintApplied.Count(), open) << "shown again, it follows the theme again";
    print.reset();
    EXPECT_EQ(styles.PaintApplied.Count(), before);
    // Raised after the window is gone: a listener left behind would now be called on a destroyed
    // bar.
    styles.PaintApplied.Raise();
}

TEST_F(TitleBarTest, TheMinimumClientHeightComesFromTheFrameOnceShown)
{
    auto print = Registered("new-label", {600, 500}, Qt::Window, 0, true);
    // Works in two stages. Before the window is shown the minimum is the asked height less the
    // bar's 32, 420 - 32 = 388; once it is shown, the real frame decides.
    WindowsTitleBar::SetMinimumClientHeight(*print, 420);
    EXPECT_EQ(print->minimumHeight(), 388) << "at once: the height less the bar";

    Shown(*print);
    // Frameless: Qt reports no frame, so the client height itself is the least.
    EXPECT_EQ(print->minimumHeight(), 420);

    auto low = Registered("new-label-low", {600, 300}, Qt::Window, 0, true);
    // This window is only 300 high, so the early minimum of 388 makes it grow. The full 420 would
    // make it grow again on opening, which must not happen.
    WindowsTitleBar::SetMinimumClientHeight(*low, 420);
    Shown(*low);
    // The least at once made it 388; shown, it never asks for more than it has.
    EXPECT_EQ(low->height(), 388);
    EXPECT_EQ(low->minimumHeight(), 388);
}

TEST_F(TitleBarTest, AFramelessWindowDrawsItsEdgeInTheThemesBorderColourUnlessMaximised)
{
    auto print = Registered("print-window", {400, 240});
    // Content painted up to the window's sides and bottom: the edge lies over it.
    auto* content = static_cast<QVBoxLayout*>(print->layout())->itemAt(0)->widget();
    // Without this the content would not paint its palette's background. Magenta stands out from
    // the border, so it shows exactly where the edge stops.
    content->setAutoFillBackground(true);
    QPalette magenta = content->palette();
    magenta.setColor(QPalette::Window, QColor(255, 0, 255));
    content->setPalette(magenta);
    const Tamsel::UiDescriptor edge = Tamsel::WindowEdge::Describe("print-window");
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        Shown(*print);
        // An inactive window could draw its edge differently, so the window is made active before
        // it is compared with the colour for the "normal" state.
        print->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(print.get()));
        const QColor border = Tamsel::UiDefaults::Brush(styles.Resolve(edge, "border", "normal", "color").first).color();
        const QImage picture = print->grab().toImage();
        const int bottom = print->height() - 1;
        // Covers the top left corner, both sides, the bottom and the right side next to the bar.
        // The window is 400 wide, so 399 is its last column.
        for (const QPoint at : {QPoint(0, 0), QPoint(0, 120), QPoint(399, 120), QPoint(200, bottom), QPoint(399, 16)}) {
            EXPECT_EQ(picture.pixelColor(at), border) << at.x() << "," << at.y();
        }
        // The second column already belongs to the content, so the edge takes one pixel and no
        // more.
        EXPECT_EQ(picture.pixelColor(1, 120), QColor(255, 0, 255)) << "one pixel wide";
    }
    print->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Tamsel::WindowEdge::Of(*print)->isVisible()) << "a maximised window has no edge";
}

TEST_F(TitleBarTest, LookInEachThemeActiveAndInactive)
{
    auto print = Registered("print-window", {520, 160});
    // Content at the very top of the layout shows where the bar leaves it.
    auto* content = new QLabel(QStringLiteral("Принтер по умолчанию"));
    // Index 0 puts the label above the plain filler widget, directly under the bar; at the end of
    // the layout it would not show where the content begins.
    static_cast<QVBoxLayout*>(print->layout())->insertWidget(0, content);
    // A second window whose only job is to take the activation away, so the first can be pictured
    // inactive.
    auto other = Registered("other", {200, 100});
    for (const char* theme : ::ProgramLookFixture::Themes) {
        Theme(theme);
        print->show();
        print->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(print.get()));
        const QString name = QStringLiteral("titlebar-") + QString::fromLatin1(theme).toLower();
        LookSupport::Look(*print, name + "-active");
        // The pressed close and maximise buttons show their pointer-over look.
        CaptionButtons& buttons = Bar(*print).Buttons();
        for (CaptionButton* button : {&buttons.Close(), &buttons.Maximise()}) {
            // Sets the pressed state directly, without mouse events, so nothing is clicked and the
            // window is neither closed nor maximised. It is reset before the next picture.
            button->setDown(true);
            LookSupport::Look(*print, name + (button == &buttons.Close() ? "-close" : "-maximise") + "-over");
            button->setDown(false);
        }
        other->show();
        other->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
        // Lets the first window handle its loss of activation and repaint; otherwise the picture
        // could still show the active look.
        QCoreApplication::processEvents();
        LookSupport::Look(*print, name + "-inactive");
        EXPECT_EQ(Bar(*print).Bar().BackingState(), "inactive");
    }
    print->showMaximized();
    QCoreApplication::processEvents();
    LookSupport::Look(*print, QStringLiteral("titlebar-gray-maximised"));
}

}
