// The start on the home window and the switches between it and the editor.
#include "ShellFixture.h"

#include "appcore/recents/RecentDocuments.h"
#include "core/json/Json.h"
#include "home/HomeWindow.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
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

// With no label left the window is as it was at the start: the home window over the dimmed editor.
TEST_F(ShellHomeTest, ClosingTheLastTabShowsTheHomeWindowAndClosingAnotherDoesNot)
{
    auto shell = Shell();
    Tamsel::Section* layers = shell->Arrangement().Sections().at("left.layers");
    for (const char* title : {"A", "B"}) {
        Orvane::Core::Json label = Orvane::Editor::EditorEngine::Blank(58, 40);
        label["title"] = title;
        AddLabel(*shell, label, true);
    }
    const auto closeTab = [&](std::size_t index) {
        Click(Element::Button(*shell, "editor.tabs.items." + shell->Tabs().All().at(index)->Id + ".close"));
        Settle();
    };

    closeTab(0);
    ASSERT_EQ(shell->Tabs().All().size(), 1U);
    EXPECT_EQ(shell->Start().Home(), nullptr) << "a label is left";
    EXPECT_FALSE(Dimmed(*shell));

    closeTab(0);
    ASSERT_TRUE(shell->Tabs().All().empty());
    QWidget* home = HomeShown(*shell);
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(Dimmed(*shell));
    EXPECT_FALSE(Element::Element(*shell, "editor.workspace")->isEnabled());
    EXPECT_TRUE(layers->Suppressed()) << "the empty list shown folded";

    // Its own close brings back the editor, empty, and no second home window comes.
    QTest::keyClick(home, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->Start().Home() == nullptr; }, 3000));
    Settle();
    EXPECT_EQ(shell->Start().Home(), nullptr);
    EXPECT_TRUE(shell->isVisible());
    EXPECT_FALSE(Dimmed(*shell));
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
