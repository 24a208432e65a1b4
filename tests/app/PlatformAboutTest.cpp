// The about window: its icon, name and version; asking while it is open brings that one forward,
// and once it has closed the next request builds a new one.
#include "host/PlatformAbout.h"

#include "DialogTestSupport.h"

#include <QLabel>

namespace PlatformAboutTests {

using DialogTestSupport::Completes;

// Drives the about window through Show and keeps each returned task, so the tests can tell a
// request that is still waiting from one that has ended. The task that opened the window stays
// pending until Escape or the close button ends it, while a request made with the window already
// open completes without a close. AboutWindows counts the visible windows with the about id in the
// shared context, which shows both a duplicate and a window that has gone.
class PlatformAboutTest : public DialogTestSupport::DialogFixture {
protected:
    int AboutWindows() const
    {
        int count = 0;
        for (QWidget* window : context.Windows()) {
            // The conditional takes the whole && expression as its test, so a window adds 1 when
            // its id matches and it is visible; a hidden one still listed by the context adds 0.
            count += Tamsel::UiContext::WindowId(*window) == "about" && window->isVisible() ? 1 : 0;
        }
        return count;
    }
};

TEST_F(PlatformAboutTest, ShowsTheIconNameAndVersion)
{
    QCoro::Task<> shown = Tamsel::PlatformAbout::Show(context, &editor);
    QWidget* about = Open("about");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(about->width(), 360);
    EXPECT_EQ(about->minimumSize(), about->maximumSize()) << "not resizable";
    EXPECT_NE(Element(*about, "about.root"), nullptr);
    EXPECT_EQ(Text(*about, "about.name"), QStringLiteral("Ziver Quorin"));
    EXPECT_EQ(Text(*about, "about.version"), QStringLiteral("Версия 1.0.10"));
    const auto* icon = about->findChild<QLabel*>(QStringLiteral("about.icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(96, 96));
    // The size is taken after dividing by the pixmap's pixel ratio, so a 192-pixel picture at
    // ratio 2 passes as 96.
    EXPECT_EQ(icon->pixmap().deviceIndependentSize(), QSizeF(96, 96));
    EXPECT_FALSE(shown.isReady());
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_TRUE(Completes(shown));
}

TEST_F(PlatformAboutTest, AskingTwiceGivesOneWindowAndAClosedOneIsBuiltAnew)
{
    QCoro::Task<> first = Tamsel::PlatformAbout::Show(context, &editor);
    QWidget* about = Open("about");
    ASSERT_NE(about, nullptr);
    QCoro::Task<> second = Tamsel::PlatformAbout::Show(context, &editor);
    EXPECT_TRUE(Completes(second)) << "done at once once the open one is in front";
    EXPECT_EQ(AboutWindows(), 1);
    EXPECT_EQ(Open("about"), about);
    // The second request must not finish the first one's task, which still waits for the window to
    // close.
    EXPECT_FALSE(first.isReady());

    CloseButton(*about);
    EXPECT_TRUE(Completes(first));
    EXPECT_EQ(AboutWindows(), 0);
    QCoro::Task<> again = Tamsel::PlatformAbout::Show(context, &editor);
    ASSERT_NE(Open("about"), nullptr);
    EXPECT_EQ(AboutWindows(), 1);
    QTest::keyClick(Open("about"), Qt::Key_Escape);
    EXPECT_TRUE(Completes(again));
}

}
