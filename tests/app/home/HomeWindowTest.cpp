// The home window over real label files: the rows come at once and their pictures after them,
// the selection by mouse and keys, opening, removing and clearing, and the list's failures.
#include "HomeFixture.h"

#include "home/HomePaperPreview.h"
#include "support/Files.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/layouts/GridLayout.h"

#include <QDropEvent>
#include <QFuture>
#include <QMimeData>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <filesystem>

namespace HomeWindowTests {

using HomeTestSupport::HomeFixture;
using HomeTestSupport::LocalMoment;

using HomeWindowTest = HomeFixture;

// Nothing is stored before the window opens, so the profile has no list file at all: that counts
// as an empty history, not as a failed one, and the error label stays hidden.
TEST_F(HomeWindowTest, AnEmptyListShowsTheEmptyStateAndNothingToOpen)
{
    Tamsel::HomeWindow& window = OpenHome();
    QWidget* dialog = window.window();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Начало работы"));
    EXPECT_EQ(dialog->size(), QSize(900, 560));
    EXPECT_EQ(dialog->minimumSize(), QSize(900, 528));
    for (const char* id : {"home.root", "home.actions.band", "home.actions.new", "home.actions.templates",
             "home.actions.open", "home.left", "home.right", "home.divider", "home.footer", "home.recents.scroll",
             "home.preview.backing", "home.recents.clear"}) {
        EXPECT_NE(Element(id), nullptr) << id;
    }
    EXPECT_TRUE(EmptyShown());
    // Its icon, title and wrapped explanation one under another, none over the next.
    const auto* empty = dialog->findChild<QWidget*>(QStringLiteral("home.recents.empty"));
    // Direct children only, since a part may hold widgets of its own. Their geometries then share
    // one parent's coordinates and can be compared.
    const QList<QWidget*> parts = empty->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(parts.size(), 3);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        EXPECT_GE(parts[i]->geometry().top(), parts[i - 1]->geometry().bottom()) << i;
    }
    EXPECT_FALSE(window.Selected());
    EXPECT_FALSE(Button("home.preview.open")->isEnabled());
    EXPECT_FALSE(Button("home.preview.reveal")->isEnabled());
    EXPECT_FALSE(Button("home.preview.open")->toolTip().isEmpty()) << "a disabled control says why";
    EXPECT_FALSE(Element("home.preview.detail")->isVisible());
    EXPECT_FALSE(Element("home.preview.error")->isVisible());
    EXPECT_EQ(window.BackingOpacity(), 0);
    EXPECT_TRUE(window.MenuRecents().empty());
}

TEST_F(HomeWindowTest, RowsComeAtOnceAndTheirPicturesFollowFromTheWorker)
{
    owner.units = {"дюйм", 25.4};
    const std::string milk = LabelFile("Молоко");
    const std::string bread = LabelFile("Хлеб", 100, 50);
    StoreRecents({milk, bread});
    // The entries were stamped at 15:00 and the window reads 16:00 from the same clock, still the
    // same local day, so the rows say today.
    now += std::chrono::hours(1);
    Tamsel::HomeWindow& window = OpenHome();

    // Checked before the wait for pictures: the rows must not depend on the worker having read the
    // files.
    ASSERT_NE(Row(0), nullptr);
    ASSERT_NE(Row(1), nullptr);
    EXPECT_FALSE(EmptyShown());
    EXPECT_EQ(Text("home.recents." + window.History().List()[0].Id + ".title"), QStringLiteral("Молоко"));
    EXPECT_EQ(SelectedPath(), milk) << "the first entry is selected";
    EXPECT_TRUE(Row(0)->Selected());
    EXPECT_FALSE(Row(1)->Selected());

    WaitForPictures();
    const std::string milkId = window.History().List()[0].Id;
    // Sizes are kept in millimetres and divided by the unit's 25.4: 58 / 25.4 = 2.2835 and 40 /
    // 25.4 = 1.5748, rounded to three decimals.
    EXPECT_EQ(Text("home.recents." + milkId + ".detail"), QStringLiteral("2,283 × 1,575 дюйм · Сегодня"));
    EXPECT_FALSE(window.Thumbnail(milkId).isNull());
    EXPECT_NEAR(window.Thumbnail(milkId).width(), 164, 1) << "one pixel a point";
    ASSERT_NE(window.Paper(), nullptr);
    // The longer side of the large picture is what is fixed, so the check takes the larger of the
    // two and holds for tall labels too. One pixel is allowed for rounding.
    EXPECT_NEAR(std::max(window.Paper()->Picture().width(), window.Paper()->Picture().height()), 1600, 1);
    EXPECT_EQ(window.BackingOpacity(), 1);
    EXPECT_EQ(Text("home.preview.detail"), QStringLiteral("Молоко · 2,283 × 1,575 дюйм"));
    EXPECT_TRUE(Button("home.preview.open")->isEnabled());
    EXPECT_TRUE(Button("home.preview.reveal")->isEnabled());

    // A click marks the row at once; its preview follows.
    Click(Row(1));
    EXPECT_EQ(SelectedPath(), bread);
    EXPECT_TRUE(Row(1)->Selected());
    EXPECT_FALSE(Row(0)->Selected());
    EXPECT_FALSE(Button("home.preview.open")->isEnabled()) << "until the preview of the new selection arrives";
    // Waits for the second document's paper. If the first one's stayed in place through the change
    // of selection, this would hold at once and the detail below could still be about the first
    // document.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.Paper() != nullptr; }, 10000));
    EXPECT_EQ(Text("home.preview.detail"), QStringLiteral("Хлеб · 3,937 × 1,969 дюйм"));

    Click(Button("home.preview.open"));
    EXPECT_EQ(owner.opened, std::vector<std::string> {bread});
}

TEST_F(HomeWindowTest, AMissingFirstFileIsSelectedAndCannotBeOpened)
{
    // The path is only named, never written. The list takes it all the same, as remembering a path
    // does not require its file to exist.
    const std::string gone = files.Path("Пропавший.ov");
    const std::string milk = LabelFile("Молоко");
    StoreRecents({gone, milk});
    Tamsel::HomeWindow& window = OpenHome();
    WaitForPictures();

    EXPECT_EQ(SelectedPath(), gone);
    EXPECT_EQ(Text("home.recents." + window.History().List()[0].Id + ".detail"), QStringLiteral("Файл не найден"));
    EXPECT_FALSE(Text("home.preview.error").isEmpty());
    EXPECT_TRUE(Element("home.preview.error")->isVisible());
    EXPECT_EQ(Text("home.preview.detail"), QStringLiteral("Документ недоступен или формат не поддерживается"));
    EXPECT_FALSE(Button("home.preview.open")->isEnabled());
    EXPECT_FALSE(Button("home.preview.reveal")->isEnabled());
    EXPECT_EQ(window.Paper(), nullptr);
    EXPECT_EQ(window.BackingOpacity(), 0);
    EXPECT_TRUE(window.Thumbnail(window.History().List()[0].Id).isNull());

    // The error line makes the preview's headings taller; the recents heading's row follows them.
    auto* leftRows = dynamic_cast<Tamsel::GridLayout*>(Element("home.recents.heading")->parentWidget()->parentWidget()->layout());
    auto* rightRows = dynamic_cast<Tamsel::GridLayout*>(
        Element("home.preview.title")->parentWidget()->parentWidget()->parentWidget()->layout());
    ASSERT_TRUE(leftRows != nullptr && rightRows != nullptr);
    // The row heights exist only once a layout pass has run, and indexing an empty list would be
    // undefined.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !leftRows->ArrangedRows().empty() && !rightRows->ArrangedRows().empty(); }, 2000));
    EXPECT_GT(rightRows->ArrangedRows()[0], 28 + Element("home.preview.error")->height());
    // Equal heights keep the two halves level although only the right one holds the error line.
    EXPECT_EQ(leftRows->ArrangedRows()[0], rightRows->ArrangedRows()[0]);
}

TEST_F(HomeWindowTest, UpAndDownMoveTheSelectionWithinTheList)
{
    const std::vector<std::string> paths {LabelFile("a"), LabelFile("b"), LabelFile("c")};
    StoreRecents(paths);
    Tamsel::HomeWindow& window = OpenHome();

    // Opening the window selects the first entry, so the selection has to be dropped to reach the
    // case of none.
    window.Select(std::nullopt);
    // The keys go to the second row throughout, whichever entry is selected: the step is counted
    // from the selection, not from the row that gets the key. From none the positions run 0, 0, 1,
    // 2, 2.
    Key(Row(1), Qt::Key_Up);
    EXPECT_EQ(SelectedPath(), paths[0]) << "Up with nothing selected takes the first";
    Key(Row(1), Qt::Key_Up);
    EXPECT_EQ(SelectedPath(), paths[0]);
    Key(Row(1), Qt::Key_Down);
    Key(Row(1), Qt::Key_Down);
    EXPECT_EQ(SelectedPath(), paths[2]);
    Key(Row(1), Qt::Key_Down);
    EXPECT_EQ(SelectedPath(), paths[2]) << "Down on the last keeps it";
    EXPECT_TRUE(Row(2)->Selected());
}

TEST_F(HomeWindowTest, ARowChosenByKeysIsScrolledIntoSight)
{
    std::vector<std::string> paths;
    for (int n = 0; n < 12; ++n) {
        paths.push_back(LabelFile("этикетка " + std::to_string(n)));
    }
    StoreRecents(paths);
    OpenHome();
    ASSERT_TRUE(Row(11)->visibleRegion().isEmpty()) << "the list is longer than its viewport";
    // Eleven steps lead from entry 0 to entry 11. The first row keeps receiving the keys even
    // after it has been scrolled away.
    for (int n = 0; n < 11; ++n) {
        Key(Row(0), Qt::Key_Down);
    }
    EXPECT_EQ(SelectedPath(), paths[11]);
    // A visible region as large as the row means that none of it is cut off by the viewport; a
    // non-empty region would also accept a row half in sight.
    EXPECT_EQ(Row(11)->visibleRegion().boundingRect().size(), Row(11)->size());
}

TEST_F(HomeWindowTest, EnterOnARowOpensTheSelectedDocumentAndOnATileRunsTheTile)
{
    const std::string milk = LabelFile("Молоко");
    StoreRecents({milk});
    OpenHome();
    // The preview is awaited first, because the open button stays disabled for a new selection
    // until its preview has arrived.
    WaitForPictures();

    Row(0)->setFocus();
    Key(Row(0), Qt::Key_Return);
    EXPECT_EQ(owner.opened, std::vector<std::string> {milk});

    // The document is still selected while the tile has the focus. Were Enter handled for the
    // whole window, it would both open the document and run the tile, so both records are checked.
    Button("home.actions.new")->setFocus();
    Key(Button("home.actions.new"), Qt::Key_Return);
    EXPECT_EQ(owner.opened.size(), 1u) << "the window's Enter is only for rows";
    EXPECT_EQ(owner.asked, std::vector<std::string> {"new"});

    // The double click carries two presses, the first of which selects the row again, yet it must
    // add exactly one opening.
    QTest::mouseDClick(Row(0), Qt::LeftButton, {}, Row(0)->rect().center());
    Settle();
    EXPECT_EQ(owner.opened.size(), 2u) << "a double click on the selected row opens it";
}

TEST_F(HomeWindowTest, EscapeClosesTheWindowUnlessANativeDialogIsOpen)
{
    Tamsel::HomeWindow& window = OpenHome();
    int opened = 0;
    int visibility = 0;
    int closed = 0;
    // Subscribed after the window is already shown, so the counts start from zero here. Hiding and
    // showing it again makes two changes of visibility but one opening.
    window.Opened.Subscribe([&opened] { ++opened; });
    window.VisibilityChanged.Subscribe([&visibility] { ++visibility; });
    window.Closed.Subscribe([&closed] { ++closed; });
    // A guarded pointer, which turns null when the dialog is deleted. The end of the test waits on
    // that, and a plain pointer would be left dangling.
    QPointer<QWidget> dialog = window.window();
    dialog->hide();
    dialog->show();
    Settle();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(visibility, 2);

    // Stands in for a native dialog that the user has not answered: the task below stays suspended
    // on the future until the promise is finished.
    QPromise<void> answer;
    answer.start();
    QFuture<void> answered = answer.future();
    auto native = context.NativeDialog<bool>([answered]() -> QCoro::Task<bool> {
        co_await answered;
        co_return true;
    });
    Key(Button("home.actions.open"), Qt::Key_Escape);
    EXPECT_TRUE(dialog && dialog->isVisible());
    answer.finish();
    // The task has to run to its end before the next Escape, or the context could still count the
    // native dialog as open.
    ASSERT_TRUE(DialogTestSupport::Completes(native));

    Key(Button("home.actions.open"), Qt::Key_Escape);
    // The window reference is dead from here on. The fixture's own pointer to the window is
    // guarded as well, so its teardown finds null and does not close it twice.
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return !dialog; }, 2000)) << "closed and deleted";
    EXPECT_EQ(closed, 1);
}

TEST_F(HomeWindowTest, RemovingTheSelectedEntrySelectsTheNextExistingFile)
{
    const std::string first = LabelFile("first");
    const std::string gone = files.Path("gone.ov");
    const std::string last = LabelFile("last");
    const std::string before = LabelFile("before");
    // The order matters: the entry to be removed has a missing file right after it and existing
    // ones further down and above, so both directions of the search are met.
    StoreRecents({before, first, gone, last});
    Tamsel::HomeWindow& window = OpenHome();
    Click(Row(1));
    ASSERT_EQ(SelectedPath(), first);

    Click(Button("home.recents." + window.History().List()[1].Id + ".remove"));
    EXPECT_EQ(SelectedPath(), last) << "the missing file after it is passed over";
    EXPECT_EQ(window.History().List().size(), 3u);
    // Read back from the profile folder while the window is open, which shows that the removal
    // reached the disk and not just the list in memory.
    EXPECT_EQ(Tamsel::RecentDocuments::ReadClosed(profile.Path()).size(), 3u) << "written";

    // Pressed just beside the small button: the wider target behind it presses it.
    Tamsel::UButton* remove = Button("home.recents." + window.History().List()[2].Id + ".remove");
    ASSERT_NE(remove, nullptr);
    QWidget* row = remove->parentWidget();
    // Two pixels up and left of the button's corner, in the row's coordinates. The child found
    // there gets the click, mapped back into its own coordinates, as a real press would reach it.
    const QPoint beside = remove->mapTo(row, QPoint(-2, -2));
    QWidget* target = row->childAt(beside);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target, remove);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(row, beside));
    Settle();
    EXPECT_EQ(SelectedPath(), before) << "none after it: the nearest existing one before";
    EXPECT_EQ(window.History().List().size(), 2u);
}

TEST_F(HomeWindowTest, ClearingConfirmedAfterARebuildChangesNothing)
{
    StoreRecents({LabelFile("a"), LabelFile("b")});
    Tamsel::HomeWindow& window = OpenHome();

    Click(Button("home.recents.clear"));
    Tamsel::DialogWindow* confirm = Open("clear-recents");
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(DialogFixture::Text(*confirm, "clear-recents.message").indexOf(QStringLiteral("Очистить историю?")), -1);
    // Remembering a document rebuilds the list while the question is still open. The yes was given
    // for two entries, so it must not clear a list that now has three.
    window.Remember(LabelFile("c"));
    Click(DialogFixture::Button(*confirm, "clear-recents.actions.yes"));
    EXPECT_EQ(window.History().List().size(), 3u);

    // Asked again with no change before the answer, the same yes clears both the list in memory
    // and the stored one.
    Click(Button("home.recents.clear"));
    confirm = Open("clear-recents");
    ASSERT_NE(confirm, nullptr);
    Click(DialogFixture::Button(*confirm, "clear-recents.actions.yes"));
    EXPECT_TRUE(window.History().List().empty());
    EXPECT_TRUE(Tamsel::RecentDocuments::ReadClosed(profile.Path()).empty());
    EXPECT_TRUE(EmptyShown());
    EXPECT_FALSE(window.Selected());
}

TEST_F(HomeWindowTest, ADamagedListIsSetAsideAndSaidSoInTheErrorLabel)
{
    // Well-formed JSON with an unusable Id, so it is the check of the entry that fails and not the
    // parser.
    profile.Write("recent-documents.json", R"([{"Id":"not-a-guid","Path":"/tmp/x.ov"}])");
    Tamsel::HomeWindow& window = OpenHome();

    EXPECT_EQ(Text("home.preview.error").toStdString(), Tamsel::RecentDocuments::StartedAfresh);
    EXPECT_TRUE(EmptyShown());
    // Clearing stays possible because the fresh list is usable: the next remembered document is
    // stored as its one entry. A list that cannot be read is treated differently, with clearing
    // disabled.
    EXPECT_TRUE(Button("home.recents.clear")->isEnabled());
    window.Remember(LabelFile("new"));
    EXPECT_EQ(Tamsel::RecentDocuments::ReadClosed(profile.Path()).size(), 1u);
}

TEST_F(HomeWindowTest, AListThatCannotBeReadIsShownUnusableAndLeftAsItIs)
{
    StoreRecents({LabelFile("kept")});
    const std::string list = profile.Path("recent-documents.json");
    const std::string elsewhere = files.Path("elsewhere.json");
    std::filesystem::rename(list, elsewhere);
    // The list's name is now a link to a perfectly valid list. It is refused for being a link, not
    // for its contents.
    std::filesystem::create_symlink(elsewhere, list);
    // Taken before the window opens, so that a write at any later point, on loading or on
    // remembering, would show in the comparison at the end.
    const std::string stored = TestSupport::ReadFile(elsewhere);
    Tamsel::HomeWindow& window = OpenHome();

    EXPECT_EQ(Text("home.preview.error").toStdString(), Tamsel::RecentDocuments::Unavailable);
    EXPECT_FALSE(Button("home.recents.clear")->isEnabled());
    EXPECT_FALSE(Button("home.recents.clear")->toolTip().isEmpty());
    // Remembering is ignored while the list is unavailable. A write through the link would replace
    // the entries that could not be shown.
    window.Remember(LabelFile("new"));
    EXPECT_TRUE(window.History().List().empty());
    EXPECT_EQ(TestSupport::ReadFile(elsewhere), stored);
}

TEST_F(HomeWindowTest, TheWorkspaceAndTheFileMenuReachTheList)
{
    const std::string milk = LabelFile("Молоко");
    const std::string bread = LabelFile("Хлеб");
    StoreRecents({milk});
    Tamsel::HomeWindow& window = OpenHome();
    const std::uint64_t rebuilds = window.Rebuilds();

    window.Remember(bread);
    EXPECT_EQ(window.Rebuilds(), rebuilds + 1);
    // Each menu entry is a pair: the key that opening takes, then the title without folder or
    // extension. The newest comes first.
    const auto menu = window.MenuRecents();
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].second, "Хлеб");
    EXPECT_EQ(menu[1].second, "Молоко");
    EXPECT_NE(Row(1), nullptr) << "rebuilt with the new row";

    // Opening is a coroutine, so the test runs the event loop until it ends. A key that is no
    // longer in the list, as from a menu built earlier, completes without opening anything.
    QCoro::waitFor(window.OpenMenuRecent(menu[1].first));
    QCoro::waitFor(window.OpenMenuRecent("not-there"));
    EXPECT_EQ(owner.opened, std::vector<std::string> {milk});
}

TEST_F(HomeWindowTest, ADroppedLabelFileIsOpenedAndAnyOtherIsNotOffered)
{
    const std::string milk = LabelFile("Молоко");
    Tamsel::HomeWindow& window = OpenHome();
    // Sends just the entering half of a drag and reads the answer from the event. Acceptance alone
    // is not enough: the action must be a copy, so that the source is not told to move its file.
    const auto offered = [&window](const std::string& path) {
        QMimeData payload;
        payload.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.window(), &enter);
        return enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    };
    EXPECT_FALSE(offered(files.Path("gone.ov")));
    EXPECT_FALSE(offered(files.Write("notes.txt", "text")));
    ASSERT_TRUE(offered(milk));

    // The earlier payload ended with the lambda, so the drop carries one of its own. The file is
    // not in the recent list, which a drop does not need.
    QMimeData payload;
    payload.setUrls({QUrl::fromLocalFile(QString::fromStdString(milk))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.window(), &drop);
    Settle();
    EXPECT_EQ(owner.opened, std::vector<std::string> {milk});
}

TEST_F(HomeWindowTest, TemplatesTileIsDisabledWithItsReason)
{
    // Set before the window is made, so that the tile has its reason from the start. The other
    // tiles keep working, as the click on the open tile shows.
    owner.templatesUnavailable = "Шаблоны ещё загружаются";
    OpenHome();
    EXPECT_FALSE(Button("home.actions.templates")->isEnabled());
    EXPECT_EQ(Button("home.actions.templates")->toolTip(), QStringLiteral("Шаблоны ещё загружаются"));
    Click(Button("home.actions.open"));
    EXPECT_EQ(owner.asked, std::vector<std::string> {"open"});
}

}
