// The label's guides from the window with real clicks and keys: the toolbar's guides menu shows the
// label's state and each action is one step; one guide is added and edited in the window's units; a
// layout is merged without doubling a line; the thousand-guide cap refuses the change up front; and a
// dialog's result is dropped when the label was replaced while it stood.
#include "InspectorFixture.h"

#include "canvas/PaperCanvas.h"
#include "core/text/GuidText.h"
#include "mainwindow/placing/LabelGuides.h"
#include "toolkit/buttons/UButton.h"

#include <QApplication>
#include <QMenu>

namespace {

// A test calls Start first with the unit the window shows lengths in. The document keeps positions
// in millimetres whatever that unit is.
class ShellGuidesTest : public InspectorFixture {
protected:
    // A fresh GUID per call keeps guides distinct even at equal positions, and selecting or
    // editing goes by that id.
    static Json Guide(const std::string& orientation, double positionMM)
    {
        return {{"id", Orvane::Core::GuidText::New()}, {"orientation", orientation}, {"positionMM", positionMM}};
    }

    // A copy, not a reference: a value taken before an edit stays as it was and can be compared
    // with the document afterwards.
    Json Document() const { return *shell->Author().Document()->CurrentShared(); }
    // Tests take this number after loading a label and compare it later, so what loading does to
    // the history does not matter.
    std::size_t Steps() const { return shell->Author().Document()->UndoCount(); }

    QMenu* OpenGuidesMenu() const
    {
        // A press within 250 ms of a menu's closing would count as the one that closed it.
        QTest::qWait(300);
        Click(Element::Button(*shell, "editor.toolbar.guides"));
        QMenu* menu = nullptr;
        // The condition also stores the popup it finds. After two seconds without one the failure
        // is recorded and null comes back, so callers check the pointer before using it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
        return menu;
    }

    // Chooses the menu's n-th enabled item with the keys.
    void ChooseWithKeys(QMenu& menu, int enabledIndex) const
    {
        // A menu just opened has no current item, so the first Down lands on the first one. Index
        // 0 therefore takes one press and index 2 would take three.
        for (int step = 0; step <= enabledIndex; ++step) {
            QTest::keyClick(&menu, Qt::Key_Down);
        }
        QTest::keyClick(&menu, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
        Settle();
    }

    // The user text the finished command failed with; empty when it did not fail.
    static QString Failure(QCoro::Task<> command)
    {
        // Awaited inside a coroutine of its own: waitFor on a task that has already failed never returns.
        QString failure;
        // The task is moved into the coroutine's own parameter and lives as long as its frame
        // does. The lambda captures nothing and gets the text by reference, which is sound because
        // waitFor returns only after the coroutine is done.
        QCoro::waitFor([](QCoro::Task<> finished, QString& text) -> QCoro::Task<> {
            try {
                co_await std::move(finished);
            } catch (const std::exception& error) {
                text = QString::fromUtf8(error.what());
            }
        }(std::move(command), failure));
        return failure;
    }

    QWidget* Dialog(const std::string& id) const { return WaitForWindow(*shell, id); }

};

TEST_F(ShellGuidesTest, TheGuidesMenuShowsTheLabelsStateAndEachActionIsOneStep)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    document["guides"] = Json::array({Guide("vertical", 10), Guide("horizontal", 20)});
    Load(document);

    QMenu* menu = OpenGuidesMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<QAction*> items = Items(*menu);
    // The positions used below: 0 shows the guides, 1 locks them, 5 deletes the selected guide and
    // 6 clears them. An item added to the menu shifts these numbers.
    ASSERT_EQ(items.size(), 7U);
    EXPECT_TRUE(items[0]->isChecked()) << "missing \"guidesVisible\" counts as shown";
    EXPECT_FALSE(items[1]->isChecked()) << "missing \"guidesLocked\" counts as unlocked";
    EXPECT_FALSE(items[5]->isEnabled()) << "no guide is selected";
    EXPECT_TRUE(items[6]->isEnabled());

    const std::size_t steps = Steps();
    ChooseWithKeys(*menu, 0);
    EXPECT_FALSE(Document()["guidesVisible"].get<bool>());
    EXPECT_EQ(Steps(), steps + 1);

    // Locked from the main menu's command: deleting and clearing are refused everywhere.
    RunCommand(*shell, "guide.locked");
    EXPECT_TRUE(Document()["guidesLocked"].get<bool>());
    // A guide is selected first, so that the refusal of deleting is owed to the lock and not to a
    // missing selection.
    shell->Canvas().SelectGuide(Document()["guides"][0]["id"].get<std::string>());
    EXPECT_FALSE(shell->CommandRouting().CanCommand(Command("guide.delete"), shell.get(), false));
    EXPECT_FALSE(shell->CommandRouting().CanCommand(Command("guide.clear"), shell.get(), false));
    menu = OpenGuidesMenu();
    ASSERT_NE(menu, nullptr);
    items = Items(*menu);
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[5]->isEnabled());
    EXPECT_FALSE(items[6]->isEnabled());
    // The menu was opened just to be read. It is closed before the next command, so that no popup
    // stands in the way.
    menu->close();
    Settle();

    // The same command is a switch: the second run unlocks the guides again.
    RunCommand(*shell, "guide.locked");
    shell->Canvas().SelectGuide(Document()["guides"][0]["id"].get<std::string>());
    ASSERT_TRUE(shell->CommandRouting().CanCommand(Command("guide.delete"), shell.get(), false));
    RunCommand(*shell, "guide.delete");
    // Of the two guides loaded, deleting takes the selected one and leaves one for clearing.
    EXPECT_EQ(Document()["guides"].size(), 1U);
    RunCommand(*shell, "guide.clear");
    EXPECT_TRUE(Document()["guides"].empty());
    EXPECT_FALSE(shell->CommandRouting().CanCommand(Command("guide.clear"), shell.get(), false)) << "nothing left to clear";

    // The starting state is read instead of assumed, so the test holds whichever way the switch
    // stands in a new profile.
    const bool smart = shell->Canvas().SmartSnapping();
    RunCommand(*shell, "guide.smart");
    EXPECT_NE(shell->Canvas().SmartSnapping(), smart);
    EXPECT_EQ(Json::parse(TempFolder::Read(profile.Path() + "/settings.json"))["smart"], !smart)
        << "the switch is saved with the window's settings";
}

TEST_F(ShellGuidesTest, ANewGuideIsTypedInTheWindowsUnitsAndAnUntouchedEditKeepsTheExactPosition)
{
    Start("cm");
    const std::size_t steps = Steps();
    // The task stays suspended while its dialog is open. It is kept in a variable and awaited
    // after the dialog has closed; awaiting it here would block before anything was typed.
    auto adding = StartCommand(*shell, "guide.new");
    QWidget* dialog = Dialog("guide-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Новая направляющая"));
    Retype(*dialog, "guide-dialog.position", QStringLiteral("12,5"));
    ClickAndWaitClosed(*shell, *dialog, "guide-dialog.apply", "guide-dialog");
    QCoro::waitFor(std::move(adding));
    ASSERT_EQ(Document()["guides"].size(), 1U);
    const Json guide = Document()["guides"][0];
    EXPECT_EQ(guide["orientation"], "vertical");
    // Typed as 12,5 in centimetres and stored in millimetres: 12.5 × 10 = 125. The orientation was
    // not touched, so the vertical above is the dialog's default.
    EXPECT_DOUBLE_EQ(guide["positionMM"].get<double>(), 125);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(shell->Canvas().SelectedGuide(), guide["id"].get<std::string>()) << "the new guide is the selected one";
    EXPECT_TRUE(shell->Author().Selection().empty());

    // A stored position that shows rounded is kept exactly when the field is left alone.
    Json document = Document();
    document["guides"][0]["positionMM"] = 12.345678;
    Load(document);
    shell->Canvas().SelectGuide(guide["id"].get<std::string>());
    // With true the dialog edits the selected guide instead of adding one, which is why the
    // selection comes first. The window title below confirms it.
    auto editing = shell->Guides().Dialog(true);
    dialog = Dialog("guide-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Изменить направляющую"));
    Click(Element::Button(*dialog, "guide-dialog.orientation.horizontal"));
    ClickAndWaitClosed(*shell, *dialog, "guide-dialog.apply", "guide-dialog");
    QCoro::waitFor(std::move(editing));
    // Compared exactly, not within a tolerance: the number must be the stored one, not one
    // converted to centimetres, rounded and converted back. The same id further down shows that
    // the guide was changed in place.
    EXPECT_EQ(Document()["guides"][0]["positionMM"].get<double>(), 12.345678);
    EXPECT_EQ(Document()["guides"][0]["orientation"], "horizontal");
    EXPECT_EQ(Document()["guides"][0]["id"], guide["id"]);
}

TEST_F(ShellGuidesTest, AGuideDialogsResultIsDroppedWhenTheLabelWasReplacedMeanwhile)
{
    Start("mm");
    auto adding = StartCommand(*shell, "guide.new");
    QWidget* dialog = Dialog("guide-dialog");
    ASSERT_NE(dialog, nullptr);
    Retype(*dialog, "guide-dialog.position", QStringLiteral("7"));
    // The dialog was opened for the label before this one and stays usable after the replacement.
    // Its Apply still closes it, and the command then ends without adding the guide.
    Load(Orvane::Editor::EditorEngine::Blank(40, 30));
    ClickAndWaitClosed(*shell, *dialog, "guide-dialog.apply", "guide-dialog");
    QCoro::waitFor(std::move(adding));
    EXPECT_TRUE(Document().value("guides", Json::array()).empty()) << "the label loaded meanwhile is left alone";
}

TEST_F(ShellGuidesTest, ALayoutIsMergedAsOneStepWithoutDoublingALineAndTheCapRefusesItUpFront)
{
    Start("mm");
    const std::size_t steps = Steps();
    // Both rounds apply the dialog with the values it opens with, so the second asks for exactly
    // the lines the first has made.
    for (int round = 0; round < 2; ++round) {
        auto laying = StartCommand(*shell, "guide.layout");
        QWidget* dialog = Dialog("guide-layout");
        ASSERT_NE(dialog, nullptr);
        ClickAndWaitClosed(*shell, *dialog, "guide-layout.apply", "guide-layout");
        QCoro::waitFor(std::move(laying));
    }
    const Json guides = Document()["guides"];
    ASSERT_EQ(guides.size(), 4U) << "the second layout adds nothing";
    EXPECT_EQ(guides[0]["orientation"], "vertical");
    // An inset of 5 mm on a label of 58 by 40 mm gives 5 and 58 − 5 = 53 across, and 40 − 5 = 35
    // as the far line down.
    EXPECT_DOUBLE_EQ(guides[0]["positionMM"].get<double>(), 5);
    EXPECT_DOUBLE_EQ(guides[1]["positionMM"].get<double>(), 53);
    EXPECT_DOUBLE_EQ(guides[3]["positionMM"].get<double>(), 35);
    EXPECT_EQ(Steps(), steps + 1) << "the second layout changes nothing, so it is no step";

    // 1,000 guides already: neither a layout nor one more guide gets in, and the words say why.
    Json document = Document();
    document["guides"] = Json::array();
    for (int index = 0; index < 1000; ++index) {
        // The positions run from 0 to 9.99 mm and are all different, so leaving out doubled lines
        // cannot bring the count below the cap.
        document["guides"].push_back(Guide("vertical", 0.01 * index));
    }
    Load(document);
    const QString cap = QStringLiteral("В документе уже 1 000 направляющих. Удалите ненужную направляющую, чтобы добавить новую.");
    auto laying = StartCommand(*shell, "guide.layout");
    QWidget* dialog = Dialog("guide-layout");
    ASSERT_NE(dialog, nullptr);
    ClickAndWaitClosed(*shell, *dialog, "guide-layout.apply", "guide-layout");
    // The layout's vertical line at 5 mm is already among the thousand (0.01 × 500), but the one
    // at 53 mm is new, so the merge would pass the cap. The refusal arrives as the command's
    // failure once the dialog has closed.
    EXPECT_EQ(Failure(std::move(laying)), cap);
    // The count is unchanged, so the layout is refused whole and not filled up to the cap.
    EXPECT_EQ(Document()["guides"].size(), 1000U);

    auto adding = StartCommand(*shell, "guide.new");
    dialog = Dialog("guide-dialog");
    ASSERT_NE(dialog, nullptr);
    Retype(*dialog, "guide-dialog.position", QStringLiteral("30"));
    ClickAndWaitClosed(*shell, *dialog, "guide-dialog.apply", "guide-dialog");
    EXPECT_EQ(Failure(std::move(adding)), cap);
    EXPECT_EQ(Document()["guides"].size(), 1000U);
}

}
