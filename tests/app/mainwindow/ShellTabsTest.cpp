// Several labels as tabs, driven by real clicks, drags and keys: names and the unsaved mark, what a
// tab keeps while another is active, closing in the strip's order, dragging a tab to another place
// and cancelling the drag, the tab menu with renaming and duplicating, a file opened twice or by
// another name, a file two tabs hold saved from both, several files from the picker, and quitting
// that settles every tab.
#include "ShellFixture.h"

#include "../LookSupport.h"

#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "editor/DocumentSession.h"
#include "editor/EditorEngine.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/navigation/CanvasNavigation.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "support/Guids.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/fields/UField.h"

#include <QMenu>
#include <QMouseEvent>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;
using Tamsel::TamselShell;

// Plays a user's work with several open labels against one shell that SetUp builds and activates.
// Labels enter as unsaved documents through AddTitled or as files written by LabelFile, and the
// helpers find a tab's widgets by its position at that moment. Tests then compare the strip's
// shown titles, the active index and the sessions behind the tabs. Actions that raise a question
// are started as tasks, answered through the window, and only then awaited. The look test stands
// apart and builds a shell of its own for each theme.
class ShellTabsTest : public ShellFixture {
protected:
    // The pickers are switched before the shell exists. The window must be active, since the tests
    // send it keys and move focus between its widgets.
    void SetUp() override
    {
        ShellFixture::SetUp();
        UseTypeablePickers();
        shell = Shell();
        shell->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    }

    // A label file of its own with the title, a new document id and one element.
    std::string LabelFile(const std::string& name, const std::string& title) const
    {
        Json document = Json::parse(TempFolder::Read(ZQ_TEST_DATA_DIR "/label.ov"));
        document["title"] = title;
        // The files come from one sample, so without a new id they would be the same document
        // under different names.
        document["id"] = Orvane::Core::GuidText::New();
        return files.Write(name, document.dump());
    }

    // A new unsaved label with the title, as a template adds one.
    void AddTitled(const std::string& title)
    {
        Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
        document["title"] = title;
        AddLabel(*shell, document);
    }

    // Built from the tab's id, looked up by index at each call, so after a move or a close the
    // same index names whichever tab stands there now. An index past the end throws from at().
    std::string Key(std::size_t index) const { return "editor.tabs.items." + shell->Tabs().All().at(index)->Id; }
    Tamsel::UButton* TabButton(std::size_t index) const { return Element::Button(*shell, Key(index) + ".select"); }
    QString Shown(std::size_t index) const { return Element::Text(*shell, Key(index) + ".title"); }
    // The titles as drawn, left to right, including the unsaved mark and whatever tells equal
    // titles apart.
    std::vector<QString> Strip() const
    {
        std::vector<QString> names;
        for (std::size_t index = 0; index < shell->Tabs().All().size(); ++index) {
            names.push_back(Shown(index));
        }
        return names;
    }
    // With no active tab in the list, find gives the end and the result equals the number of tabs,
    // which no valid index does.
    std::size_t ActiveIndex() const
    {
        const auto& tabs = shell->Tabs().All();
        return static_cast<std::size_t>(std::ranges::find(tabs, shell->Tabs().Active()) - tabs.begin());
    }

    // A press on the tab, moves to `to` (in the tab row), and the release there.
    void DragTab(std::size_t index, QPoint to, bool release = true)
    {
        // Taken once before the press: the events must go to the button that was pressed, even if
        // the order changes meanwhile.
        Tamsel::UButton* button = TabButton(index);
        QWidget* row = button->parentWidget();
        const QPoint from = button->rect().center();
        QTest::mousePress(button, Qt::LeftButton, {}, from);
        // Two moves, halfway and then the end, both turned from the row's coordinates into the
        // button's. From a centre at 60 to a target at 200 the pointer passes 130 first.
        for (const QPoint at : {button->mapFrom(row, to) / 2 + from / 2, button->mapFrom(row, to)}) {
            // As in a real drag, the move event has no button of its own but reports the left one
            // as held.
            QMouseEvent move(QEvent::MouseMove, at, button->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(button, &move);
        }
        // Without the release the button stays pressed, and the caller has to send it.
        if (release) {
            QTest::mouseRelease(button, Qt::LeftButton, {}, button->mapFrom(row, to));
        }
        Settle();
    }

    std::unique_ptr<TamselShell> shell;
};

// Made for each theme: no window of the fixture's.
class ShellTabsLookTest : public ShellFixture {
};

TEST_F(ShellTabsTest, TabsOfOneTitleAreToldApartAndTheUnsavedMarkFollowsTheSavedState)
{
    AddTitled("Сыр");
    shell->Documents().OpenPath(LabelFile("Склад.ov", "Сыр"));
    Settle();
    AddTitled("Сыр");
    shell->Documents().OpenPath(LabelFile("Сыр.ov", "Сыр"));
    Settle();
    AddTitled("сыр");
    // The second tab is told apart by its file name, which differs from its title. The others take
    // a number that counts it too: the unsaved label is the third, and Сыр.ov, whose name adds
    // nothing to the title, the fourth. The first stays plain, and the lower-case title counts as
    // a different one.
    EXPECT_EQ(Strip(), (std::vector<QString> {QStringLiteral("• Сыр"), QStringLiteral("Сыр — Склад.ov"),
                           QStringLiteral("• Сыр (3)"), QStringLiteral("Сыр (4)"), QStringLiteral("• сыр")}));
    EXPECT_TRUE(TabButton(4)->Selected());
    EXPECT_FALSE(TabButton(3)->Selected());

    Click(TabButton(1));
    ASSERT_EQ(ActiveIndex(), 1U);
    EXPECT_TRUE(TabButton(1)->Selected());
    shell->Author().Edit([](Json& document) { document["gridMM"] = 2.5; });
    Settle();
    EXPECT_EQ(Shown(1), QStringLiteral("• Сыр — Склад.ov"));
    // The mark follows the saved state and not the mere fact of an edit, so undoing the only
    // change must remove it.
    QTest::keyClick(shell.get(), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Shown(1), QStringLiteral("Сыр — Склад.ov")) << "undone back to the saved state";
    // The window title carries the bare label title, without the file name or the mark.
    EXPECT_EQ(shell->windowTitle(), QStringLiteral("Сыр"));
}

TEST_F(ShellTabsTest, ATabKeepsItsSelectionAndZoomWhileAnotherIsActive)
{
    shell->Documents().OpenPath(LabelFile("Молоко.ov", "Молоко"));
    Settle();
    const std::string element = shell->Author().Elements()[0]["id"].get<std::string>();
    shell->Author().Select(element);
    shell->Navigation().ZoomNow(2.5);
    AddTitled("Сыр");
    EXPECT_TRUE(shell->Author().Selection().empty());
    EXPECT_EQ(ActiveIndex(), 1U);
    // Read from the new tab and not assumed, since only its return to the same value matters here.
    const double otherZoom = shell->Canvas().Zoom();

    Click(TabButton(0));
    EXPECT_EQ(ActiveIndex(), 0U);
    // The selection is compared by id, so it must be the same element and not just one element.
    EXPECT_EQ(shell->Author().Selection().Ids(), std::vector<std::string> {element});
    EXPECT_DOUBLE_EQ(shell->Canvas().Zoom(), 2.5);
    EXPECT_EQ(shell->windowTitle(), QStringLiteral("Молоко"));
    Click(TabButton(1));
    EXPECT_DOUBLE_EQ(shell->Canvas().Zoom(), otherZoom);
    EXPECT_TRUE(shell->Author().Selection().empty());
}

TEST_F(ShellTabsTest, TheFirstFrameAfterASwitchShowsTheArrivingLabelNeverTheLeavingOnesPixels)
{
    AddTitled("Пустая");
    AddTitled("Чёрная");
    // The rectangle covers the whole 58 × 40 label in opaque black, so one pixel at its centre
    // tells the two labels apart.
    Json cover = shell->Author().NewElement("rectangle");
    cover.merge_patch(Json {{"xMM", 0}, {"yMM", 0}, {"widthMM", 58}, {"heightMM", 40}, {"fillEnabled", true},
        {"fill", {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 1}}}});
    shell->Author().Edit([&](Json& document) { document["elements"].push_back(cover); });
    Settle();
    // Converts the label's centre from millimetres to canvas pixels at the current zoom and grabs
    // just that pixel. Lightness runs from 0 for black to 255 for white, hence the wide margins of
    // 40 and 200.
    const auto centre = [this] {
        Tamsel::PaperCanvas& canvas = shell->Canvas();
        const QPoint at = canvas.ToScreen(29, 20).toPoint();
        return canvas.grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0).lightness();
    };
    ASSERT_LT(centre(), 40) << "the black label is drawn";
    // Each pass begins and ends on the black tab, so ZoomNow changes that tab's zoom and the
    // switch to the empty one also changes scale.
    for (const double zoom : {2.0, 1.0}) {
        SCOPED_TRACE(zoom);
        // The empty tab at another zoom: no stand-in of the black label scaled.
        shell->Navigation().ZoomNow(zoom);
        Click(TabButton(0));
        EXPECT_GT(centre(), 200);
        Click(TabButton(1));
        EXPECT_LT(centre(), 40);
    }
}

TEST_F(ShellTabsTest, ClosingATabActivatesTheOneAtItsPlaceOrTheNewLastAndTheLastLeavesNoLabel)
{
    for (const char* title : {"A", "B", "C"}) {
        AddTitled(title);
    }
    // Each was added unsaved: its close asks, and "Не сохранять" lets it go.
    Click(TabButton(0));
    // B is closed while A is active, yet C ends up active: the place of the closed tab decides,
    // not the tab that was active before.
    Click(Element::Button(*shell, Key(1) + ".close"));
    Answer(*shell, "document-dirty", "discard");
    EXPECT_EQ(Strip(), (std::vector<QString> {QStringLiteral("• A"), QStringLiteral("• C")}));
    EXPECT_EQ(shell->windowTitle(), QStringLiteral("C")) << "the tab that took its place";

    Click(Element::Button(*shell, Key(1) + ".close"));
    Answer(*shell, "document-dirty", "discard");
    EXPECT_EQ(Strip(), std::vector<QString> {QStringLiteral("• A")});
    // C stood last, so nothing moves into its place and the choice falls back to the tab before
    // it.
    EXPECT_EQ(ActiveIndex(), 0U) << "the new last";

    // The only tab is closed twice, first with the question cancelled, to show that a cancel
    // leaves it there to be closed again.
    Click(Element::Button(*shell, Key(0) + ".close"));
    Answer(*shell, "document-dirty", "cancel");
    ASSERT_EQ(shell->Tabs().All().size(), 1U) << "cancelled: the tab stays";
    Click(Element::Button(*shell, Key(0) + ".close"));
    Answer(*shell, "document-dirty", "discard");
    EXPECT_TRUE(shell->Tabs().All().empty());
    EXPECT_EQ(shell->Tabs().Active(), nullptr);
    // The Author still has a document session to ask after the last tab has gone; it just holds no
    // label.
    EXPECT_EQ(shell->Author().Document()->CurrentShared(), nullptr);
    EXPECT_EQ(shell->windowTitle(), QStringLiteral("Ziver Quorin"));
    EXPECT_EQ(Element::Text(*shell, "editor.status"), QStringLiteral("Нет открытого документа"));
}

TEST_F(ShellTabsTest, ADragMovesATabToTheNearestPlaceAndAShortOneIsAClick)
{
    for (const char* title : {"A", "B", "C"}) {
        AddTitled(title);
    }
    // Drop points are given in the coordinates of the row that holds the tab buttons.
    QWidget* row = TabButton(0)->parentWidget();
    // Beyond the right end: last.
    DragTab(0, QPoint(row->width() - 2, TabButton(0)->geometry().center().y()));
    EXPECT_EQ(Strip(), (std::vector<QString> {QStringLiteral("• B"), QStringLiteral("• C"), QStringLiteral("• A")}));
    // C was active at index 2. With A moved behind it, it stands at index 1, so the active tab is
    // followed as a tab and not as a number.
    EXPECT_EQ(ActiveIndex(), 1U) << "a drag moves, it does not switch: C stays active";

    // Dropped on itself: nothing changes.
    DragTab(1, TabButton(1)->geometry().center() + QPoint(6, 0));
    // The 6 px are enough to count as a drag, but the nearest place is still the tab's own. The
    // active index is 1 already, so the order is what is checked.
    EXPECT_EQ(Strip(), (std::vector<QString> {QStringLiteral("• B"), QStringLiteral("• C"), QStringLiteral("• A")}));

    // Less than 4 px: a click, which switches.
    DragTab(0, TabButton(0)->geometry().center() + QPoint(2, 1));
    // The offset of 2 and 1 px stays below the threshold, so B is activated and the order kept.
    EXPECT_EQ(ActiveIndex(), 0U);
    EXPECT_EQ(Strip(), (std::vector<QString> {QStringLiteral("• B"), QStringLiteral("• C"), QStringLiteral("• A")}));

    // A press on the close button is the close button's: no drag, no switch.
    Tamsel::UButton* close = Element::Button(*shell, Key(2) + ".close");
    QTest::mousePress(close, Qt::LeftButton, {}, close->rect().center());
    // Moves 60 px left with the button held, far enough to drag the tab if the close button let
    // the event through. The release also falls outside the close button, so the tab is not closed
    // either.
    QMouseEvent move(QEvent::MouseMove, QPointF(-60, 8), close->mapToGlobal(QPointF(-60, 8)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(close, &move);
    QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(-60, 8));
    Settle();
    EXPECT_EQ(Strip(), (std::vector<QString> {QStringLiteral("• B"), QStringLiteral("• C"), QStringLiteral("• A")}));
    EXPECT_EQ(ActiveIndex(), 0U);
}

TEST_F(ShellTabsTest, EscapeOrLeavingTheWindowCancelsADragWithoutMovingOrSwitching)
{
    for (const char* title : {"A", "B"}) {
        AddTitled(title);
    }
    // Each pass must leave the order and the active tab as they were, since the second one starts
    // from the same state.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "deactivated");
        // To the right of the second tab's centre, so A would have somewhere to move if the drag
        // were not cancelled.
        const QPoint end = TabButton(1)->geometry().center() + QPoint(30, 0);
        DragTab(0, end, false);
        if (escape) {
            QTest::keyClick(shell.get(), Qt::Key_Escape);
        } else {
            // Sent to the window directly, so the test needs no second window to take the
            // activation away.
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(shell.get(), &deactivate);
        }
        // The late release must count neither as a drop nor as a click: A would otherwise move or
        // become active, while B has to stay active at index 1.
        QTest::mouseRelease(TabButton(0), Qt::LeftButton, {}, TabButton(0)->mapFrom(TabButton(0)->parentWidget(), end));
        Settle();
        EXPECT_EQ(Strip(), (std::vector<QString> {QStringLiteral("• A"), QStringLiteral("• B")}));
        EXPECT_EQ(ActiveIndex(), 1U);
    }
}

TEST_F(ShellTabsTest, TheTabMenuRenamesWithoutTheSpacesAroundAndDuplicatesIntoANewUnsavedTab)
{
    AddTitled("Молоко");
    // Two elements in one group, the second of them bound to a table column: the duplicate needs
    // new ids, and both kinds of reference have to follow them.
    Json first = shell->Author().NewElement("rectangle");
    first["id"] = TestSupport::Guid(1);
    first["groupID"] = TestSupport::Guid(50);
    Json second = shell->Author().NewElement("text");
    second["id"] = TestSupport::Guid(2);
    second["groupID"] = TestSupport::Guid(50);
    shell->Author().Edit([&](Json& document) {
        document["elements"] = Json::array({first, second});
        document["dataColumnBindings"]
            = Json::array({{{"tableID", TestSupport::Guid(700)}, {"elementID", TestSupport::Guid(2)}, {"columnName", "Название"}}});
    });
    AddTitled("Другая");

    // The right button over the first tab switches to it and opens its menu.
    QTest::mouseClick(TabButton(0), Qt::RightButton, {}, TabButton(0)->rect().center());
    Settle();
    EXPECT_EQ(ActiveIndex(), 0U);
    QMenu* menu = nullptr;
    // The menu opens a little after the click, so the popup is polled for, and the lambda also
    // stores it in `menu`.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Переименовать"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Дублировать"));
    EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral("Удалить"));
    menu->actions()[0]->trigger();
    QWidget* rename = WaitForWindow(*shell, "tab-rename");
    ASSERT_NE(rename, nullptr);
    auto* field = rename->findChild<Tamsel::UField*>();
    ASSERT_NE(field, nullptr);
    // The field opens with the current title, without the unsaved mark.
    EXPECT_EQ(field->text(), QStringLiteral("Молоко"));
    // Selects the old title so that typing replaces it and does not add to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    Type(field, QStringLiteral("  Кефир  "));
    QTest::keyClick(field, Qt::Key_Return);
    // The title is read only after the window has closed, as the return key alone does not show
    // that the rename is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Context().VisibleWindow("tab-rename") == nullptr; }, 2000));
    Settle();
    EXPECT_EQ(Shown(0), QStringLiteral("• Кефир"));
    EXPECT_EQ(shell->Author().Document()->DocumentTitle(), "Кефир");

    QTest::mouseClick(TabButton(0), Qt::RightButton, {}, TabButton(0)->rect().center());
    // Fetches the popup again, because `menu` still holds the pointer from the first time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
    menu->actions()[1]->trigger();
    Settle();
    ASSERT_EQ(shell->Tabs().All().size(), 3U);
    EXPECT_EQ(ActiveIndex(), 2U) << "the duplicate opens last, as a new tab";
    EXPECT_EQ(Shown(2), QStringLiteral("• Кефир копия"));
    EXPECT_TRUE(shell->Author().Document()->Dirty());
    // The duplicate has no file, so its first save cannot go to the original's.
    EXPECT_FALSE(shell->Author().Document()->Target());
    // Held by value, so the checks below look at one fixed state of the duplicate.
    const Json copy = *shell->Author().Document()->Current();
    ASSERT_EQ(copy["elements"].size(), 2U);
    EXPECT_NE(copy["elements"][0]["id"], TestSupport::Guid(1));
    // The elements still share a group, but not the original's: the group id is replaced once and
    // used for both. The column binding likewise has to name the second element's new id, or it
    // would point at an element of the other label.
    EXPECT_EQ(copy["elements"][0]["groupID"], copy["elements"][1]["groupID"]);
    EXPECT_NE(copy["elements"][0]["groupID"], TestSupport::Guid(50));
    EXPECT_EQ(copy["dataColumnBindings"][0]["elementID"], copy["elements"][1]["id"]);
    // The two labels are open side by side, so the document id has to differ as well.
    EXPECT_NE(copy["id"], (*shell->Tabs().All()[0]->Session->Current())["id"]);
}

TEST_F(ShellTabsTest, ObjectsCopiedInOneTabArePastedIntoAnother)
{
    shell->Documents().OpenPath(LabelFile("Молоко.ov", "Молоко"));
    Settle();
    AddTitled("Сыр");
    // Read through the tab's own session, so the first tab need not be active.
    const std::string copied = shell->Tabs().All()[0]->Session->CurrentShared()->at("elements")[0]["name"].get<std::string>();
    Click(TabButton(0));
    shell->Author().SelectAll();
    // The copy key goes to the canvas, which needs the focus for it to mean the selected objects
    // and not text in a field.
    shell->Canvas().setFocus();
    QTest::keyClick(&shell->Canvas(), Qt::Key_C, Qt::ControlModifier);
    Settle();
    Click(TabButton(1));
    shell->Canvas().setFocus();
    QTest::keyClick(&shell->Canvas(), Qt::Key_V, Qt::ControlModifier);
    Settle();
    // The blank label had no elements and the source has one, so one is exactly what the paste
    // should give.
    ASSERT_EQ(shell->Author().Elements().size(), 1U) << shell->ErrorText().toStdString();
    EXPECT_EQ(shell->Author().Elements()[0]["name"], copied);
    EXPECT_EQ(Shown(1), QStringLiteral("• Сыр"));
    EXPECT_EQ(shell->Tabs().All()[0]->Session->CurrentShared()->at("elements").size(), 1U) << "the source tab is unchanged";
}

TEST_F(ShellTabsTest, AFileOpenTwiceOrByAnotherNameIsOneTabAndOneDifferingInCaseIsAnother)
{
    const std::string path = LabelFile("Молоко.ov", "Молоко");
    shell->Documents().OpenPath(path);
    Settle();
    AddTitled("Сыр");
    // Kept so that opening the file again can be told from reading it again: a reload would raise
    // the generation.
    const std::uint64_t generation = shell->Tabs().All()[0]->Session->LoadGeneration();

    shell->Documents().OpenPath(path);
    Settle();
    EXPECT_EQ(shell->Tabs().All().size(), 2U);
    EXPECT_EQ(ActiveIndex(), 0U) << "switched to, not read again";
    EXPECT_EQ(shell->Tabs().All()[0]->Session->LoadGeneration(), generation);

    const std::string linked = files.Path("Ссылка.ov");
    // A hard link gives the same file a second path, so comparing path text alone would open
    // another tab.
    ASSERT_EQ(::link(path.c_str(), linked.c_str()), 0);
    // The other tab is made active first, otherwise finding index 0 active afterwards would prove
    // nothing.
    Click(TabButton(1));
    shell->Documents().OpenPath(linked);
    Settle();
    EXPECT_EQ(shell->Tabs().All().size(), 2U) << "a hard link is the same file";
    EXPECT_EQ(ActiveIndex(), 0U);

    // Needs a case-sensitive disk; elsewhere this would write over the first file and no third tab
    // would be due.
    const std::string otherCase = LabelFile("МОЛОКО.ov", "Молоко");
    shell->Documents().OpenPath(otherCase);
    Settle();
    EXPECT_EQ(shell->Tabs().All().size(), 3U) << "another file on a case-sensitive disk";
    // Both titles are equal, and the file name differs from the title by case alone, which is
    // enough for it to be shown.
    EXPECT_EQ(Shown(2), QStringLiteral("Молоко — МОЛОКО.ov"));
}

TEST_F(ShellTabsTest, AFileTwoTabsHoldIsSaidToBeChangedInTheOtherTabNotOnAnotherComputer)
{
    const std::string path = LabelFile("Молоко.ov", "Молоко");
    // Two tabs of one file, as an earlier start could leave them.
    for (int tab = 0; tab < 2; ++tab) {
        // Named: g++ 12 destroys a temporary argument of a coroutine twice.
        std::optional<std::string> file = path;
        // Goes through AddDocument, because OpenPath would switch to the first tab and not make a
        // second for the same file.
        ASSERT_TRUE(QCoro::waitFor(shell->Tabs().AddDocument(std::nullopt, std::move(file), false)));
        Settle();
    }
    shell->Author().Edit([](Json& document) { document["gridMM"] = 2.5; });
    // The second tab's save changes the file under the first one, which still holds the earlier
    // contents.
    ASSERT_TRUE(QCoro::waitFor(shell->Documents().Save(false))) << shell->ErrorText().toStdString();
    Click(TabButton(0));
    shell->Author().Edit([](Json& document) { document["gridMM"] = 5; });

    // Not awaited yet: the save stops at the question, and waiting here would keep the answer
    // below from being given.
    auto saving = shell->Documents().Save(false);
    QWidget* question = WaitForWindow(*shell, "file-changed");
    ASSERT_NE(question, nullptr) << shell->ErrorText().toStdString();
    // Only the beginning is compared, up to the place where the message goes on to say when the
    // file was saved.
    EXPECT_TRUE(Element::Text(*question, "file-changed.message").startsWith(QStringLiteral("Файл изменён в другой вкладке\nФайл «Молоко.ov» сохранён в ")))
        << Element::Text(*question, "file-changed.message").toStdString();
    Answer(*shell, "file-changed", "cancel");
    // A cancelled question makes the save report false.
    EXPECT_FALSE(QCoro::waitFor(std::move(saving)));
}

TEST_F(ShellTabsTest, SeveralFilesFromThePickerOpenInTurnAndAnUnreadableOneIsSaidOnce)
{
    LabelFile("Первая.ov", "Первая");
    // Not JSON at all, and placed between two good files to show that a failure does not stop the
    // ones after it.
    files.Write("Вторая.ov", "не этикетка");
    LabelFile("Третья.ov", "Третья");
    Click(shell->Toolbar().Button("open"));
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr);
    picker->setDirectory(QString::fromStdString(files.Path()));
    // Several names go into the picker's one line, each in its own quotes.
    TypeIntoPicker(*picker, "\"Первая.ov\" \"Вторая.ov\" \"Третья.ov\"");
    // Two tabs and not three: the unreadable file leaves none behind.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Tabs().All().size() == 2; }, 3000)) << shell->ErrorText().toStdString();
    Settle();
    EXPECT_EQ(Strip(), (std::vector<QString> {QStringLiteral("Первая"), QStringLiteral("Третья")}));
    EXPECT_TRUE(shell->ErrorText().startsWith(QStringLiteral("Не удалось открыть «Вторая.ov»: "))) << shell->ErrorText().toStdString();
    // The files open in order, so the last readable one is left active.
    EXPECT_EQ(ActiveIndex(), 1U);
}

TEST_F(ShellTabsTest, QuittingAsksForTheActiveTabFirstAndACancelKeepsEveryTab)
{
    AddTitled("Первая");
    AddTitled("Вторая");
    // Kept as a task, since quitting runs on through one question after another while the test
    // answers them.
    QCoro::Task<> quitting = shell->RequestQuit();
    QWidget* question = WaitForWindow(*shell, "document-dirty");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Element::Text(*question, "document-dirty.message"), QStringLiteral("Сохранить изменения в «Вторая»?"));
    Click(Element::Button(*question, "document-dirty.actions.discard"));
    // The next tab's question follows at once.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Looked up anew on each try and told by its message: both questions share one window
        // name, so the name alone could match the first one still closing.
        question = shell->Context().VisibleWindow("document-dirty");
        return question != nullptr && Element::Text(*question, "document-dirty.message") == QStringLiteral("Сохранить изменения в «Первая»?");
    }, 2000));
    // The tab being asked about is made active, so the user sees the label in question.
    EXPECT_EQ(ActiveIndex(), 0U);
    Answer(*shell, "document-dirty", "cancel");
    // The cancel ends the whole request, and the window stays open with both tabs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quitting.isReady(); }, 2000));
    EXPECT_TRUE(shell->isVisible());
    EXPECT_EQ(shell->Tabs().All().size(), 2U);
    // Discarding only answers the question for this quit; since the quit was called off, nothing
    // may be lost.
    EXPECT_TRUE(shell->Tabs().All()[1]->Session->Dirty()) << "a discarded tab keeps its changes while the program runs";
}

TEST_F(ShellTabsTest, ASwitchWaitsForTypedInspectorValuesAndStayingKeepsTheTab)
{
    AddTitled("Первая");
    AddTitled("Вторая");
    // The label's width field in the inspector; the typed 70 stays there as a draft, not yet part
    // of the document.
    auto* width = dynamic_cast<Tamsel::UField*>(Element::Element(*shell, "editor.inspector.ziver.widthMM"));
    ASSERT_NE(width, nullptr);
    Click(width);
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    Type(width, QStringLiteral("70"));
    // The task waits on the question about the draft, so it is kept and finished after the answer.
    QCoro::Task<bool> switching = shell->Tabs().Switch(shell->Tabs().All()[0]);
    QWidget* question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Takes the first visible window other than the shell itself, without relying on the
        // question's name.
        for (QWidget* window : shell->Context().Windows()) {
            if (window->isVisible() && window != shell.get()) {
                question = window;
                return true;
            }
        }
        return false;
    }, 2000));
    // Escape is the answer that stays on the tab, so the switch gives false and the second tab
    // remains active.
    QTest::keyClick(question, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return switching.isReady(); }, 2000));
    EXPECT_FALSE(QCoro::waitFor(switching));
    EXPECT_EQ(ActiveIndex(), 1U);
    EXPECT_TRUE(shell->Inspector().Draft().Pending()) << "the typed value waits on";
}

TEST_F(ShellTabsLookTest, TheStripWithLongEqualAndUnsavedTitlesAndManyTabsScrolled)
{
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        // The theme is given when the shell is made, so each one gets a fresh window.
        const auto shell = Shell(theme);
        // A width of 900 cannot hold eight tabs of at least 120 each, which take 960, so the strip
        // has to scroll.
        Resize(*shell, 900, 600);
        for (const char* title : {"Молоко", "Молоко", "Этикетка для коробок с очень длинным названием товара и поставщика",
                 "Сыр", "Кефир", "Творог", "Масло", "Йогурт"}) {
            Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
            document["title"] = title;
            // The title is compared as a string_view, by its characters; two char pointers would
            // be compared by address. «Сыр» alone is added with false, which sets it apart from
            // the other tabs.
            AddLabel(*shell, document, std::string_view(title) != "Сыр");
        }
        const std::string last = "editor.tabs.items." + shell->Tabs().All().back()->Id + ".select";
        QWidget* strip = Element::Element(*shell, "editor.tabs.root");
        ASSERT_NE(strip, nullptr);
        // The active tab, the last, is scrolled into sight.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QWidget* button = Element::Element(*shell, last);
            // The button's rectangle is mapped into the strip and must lie wholly inside it; a tab
            // cut by the edge does not count.
            return button != nullptr && strip->rect().contains(QRect(button->mapTo(strip, QPoint()), button->size()));
        }, 2000));
        // Each tab within its bounds: the long title is cut, not the other tabs.
        for (std::size_t index = 0; index < shell->Tabs().All().size(); ++index) {
            const QWidget* button = Element::Element(*shell, "editor.tabs.items." + shell->Tabs().All()[index]->Id + ".select");
            // The short titles test the lower bound and the long one the upper.
            EXPECT_GE(button->width(), 120);
            EXPECT_LE(button->width(), 380);
        }
        // One picture per theme, such as tab-strip-Dark.
        LookSupport::Look(*strip, QString::fromStdString("tab-strip-" + theme));
    }
}

}
