// The start on the home window and the switches between it and the editor.
#include "ShellFixture.h"

#include "appcore/recents/RecentDocuments.h"
#include "home/HomeWindow.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/start/HomeStart.h"
#include "toolkit/controls/Section.h"

namespace {

using Element = DialogTestSupport::DialogFixture;
using ShellHomeTest = ShellFixture;

// Whether the editor stands dimmed behind the home window.
bool Dimmed(TamselShell& shell)
{
    return !Element::Element(shell, "editor.toolbar.root")->isEnabled();
}

QWidget* HomeShown(TamselShell& shell)
{
    QWidget* home = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        home = shell.Context().VisibleWindow("home");
        return home != nullptr;
    }, 3000);
    return shown ? home : nullptr;
}

TEST_F(ShellHomeTest, TheStartShowsHomeOverADimmedEditorAndClosingItBringsTheEditorBack)
{
    auto shell = Shell();
    Tamsel::Section* section = shell->Arrangement().Sections().at("ziver");
    section->SetExpanded(true);

    QCoro::waitFor(shell->Start().ShowStart());
    QWidget* home = HomeShown(*shell);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->windowTitle(), QStringLiteral("Начало работы"));
    EXPECT_TRUE(Dimmed(*shell));
    // Shown folded while dimmed, its own flag kept.
    EXPECT_TRUE(section->Suppressed());
    EXPECT_TRUE(section->Expanded());

    // A second request only brings it forward.
    QCoro::waitFor(shell->Start().ShowHome());
    EXPECT_EQ(shell->Start().Home()->window(), home);

    QTest::keyClick(home, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->Start().Home() == nullptr; }, 3000));
    EXPECT_TRUE(shell->isVisible());
    EXPECT_FALSE(Dimmed(*shell));
    EXPECT_FALSE(section->Suppressed());
    EXPECT_TRUE(section->Expanded());
}

TEST_F(ShellHomeTest, AnOpenDocumentKeepsTheHomeWindowAwayAndOpeningFromHomeReturnsToTheEditor)
{
    auto shell = Shell();
    const std::string path = LabelCopy();
    ASSERT_FALSE(Tamsel::RecentDocuments::RememberClosed(shell->ProfileFolder(), path));

    // Home by command, then the recent entry from the File menu while it stands.
    RunCommand(*shell, "home");
    ASSERT_NE(HomeShown(*shell), nullptr);
    const auto entries = shell->Documents().RecentEntries();
    ASSERT_EQ(entries.size(), 1u);
    QCoro::waitFor(shell->CommandRouting().ExecuteRecentMenu(entries.front().first));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->Start().Home() == nullptr; }, 3000));
    ASSERT_NE(shell->Author().Document()->CurrentShared(), nullptr);
    EXPECT_FALSE(Dimmed(*shell));

    // With a document open the start leaves the home window unmade.
    QCoro::waitFor(shell->Start().ShowStart());
    Settle();
    EXPECT_EQ(shell->Start().Home(), nullptr);
}

TEST_F(ShellHomeTest, QuittingFromTheHomeWindowDoesNotBringTheEditorBack)
{
    auto shell = Shell();
    QCoro::waitFor(shell->Start().ShowStart());
    ASSERT_NE(HomeShown(*shell), nullptr);
    QCoro::waitFor(shell->RequestQuit());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->Start().Home() == nullptr; }, 3000));
    Settle();
    EXPECT_FALSE(shell->isVisible());
}

}
