// The PDF page chooser offscreen, driven by real mouse and key events over a fake renderer: the
// ways to choose a page and to give nothing, damaged pages, the keys, thumbnails only for the tiles
// in view and two at a time, and closing while thumbnails are still being drawn.
#include "PdfPageSelectionFixture.h"

#include "toolkit/pickers/SymbolFace.h"

#include <QScrollBar>

#include <vector>

namespace PdfPageSelectionTests {

using PdfPageSelectionTest = PdfPageSelectionFixture;

// Each test opens the chooser over a fake renderer, acts through clicks and keys, and checks both
// the window and the value its task returns: a page number, or nothing when it was dismissed.
// Thumbnails arrive from worker threads, so the tests wait for a state to be reached and use short
// fixed waits only to show that something does not happen. Fakes are blocked, held or told to fail
// before the dialog opens, because rendering starts with it. A test that opens several dialogs
// finishes one task before the next begins.
TEST_F(PdfPageSelectionTest, OpensOnPageOneWithTheWindowLaidOut)
{
    ShowTask task;
    Tamsel::DialogWindow* dialog = OpenChooser(task, 3);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Выберите страницу — Накладная.pdf"));
    EXPECT_EQ(dialog->size(), QSize(720, 520));
    EXPECT_EQ(dialog->minimumSize(), QSize(520, 380));
    for (const char* id : {"pdf-page.root", "pdf-page.scroll", "pdf-page.cancel", "pdf-page.import", "pdf-page.page.1",
             "pdf-page.page.2", "pdf-page.page.3"}) {
        EXPECT_NE(Element(*dialog, id), nullptr) << id;
    }
    EXPECT_EQ(Scroll(*dialog).HorizontalPolicy(), Tamsel::ScrollBarPolicy::Disabled);
    EXPECT_EQ(SelectedPages(*dialog), std::set<std::int32_t> {1});
    EXPECT_TRUE(Import(*dialog).isEnabled());
    EXPECT_EQ(Banner(*dialog), std::nullopt);
    PdfPageTile* second = Tile(*dialog, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->size(), QSize(206, 162));
    EXPECT_TRUE(second->Face().Framed());
    EXPECT_TRUE(second->Face().testAttribute(Qt::WA_TransparentForMouseEvents));

    ASSERT_TRUE(WaitFor([&] { return PicturedPages(*dialog) == std::set<std::int32_t> {1, 2, 3}; }));
    // Three renders, each asked for a longest side of 180. The parentheses matter: braces would
    // make a list of the two numbers 3 and 180.
    EXPECT_EQ(pages->Longest(), std::vector<std::int32_t>(3, 180));
    ClickCentre(&Import(*dialog));
    EXPECT_EQ(Result(task), 1);
}

TEST_F(PdfPageSelectionTest, AFileWithoutPagesHasNothingToImport)
{
    ShowTask task;
    Tamsel::DialogWindow* dialog = OpenChooser(task, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Import(*dialog).isEnabled());
    EXPECT_EQ(Import(*dialog).toolTip(), QStringLiteral("В файле нет страниц."));
    // With no pages End and Down have nowhere to go, and Return must not import a page that does
    // not exist.
    for (const Qt::Key key : {Qt::Key_End, Qt::Key_Down, Qt::Key_Return}) {
        Press(*dialog, key);
    }
    // An assertion that ends the test here, because the Escape below needs the dialog still open.
    ASSERT_FALSE(task.isReady());
    EXPECT_TRUE(pages->Started().empty());
    Press(*dialog, Qt::Key_Escape);
    EXPECT_EQ(Result(task), std::nullopt);
}

TEST_F(PdfPageSelectionTest, PageTwoIsChosenByClickAndImportByDoubleClickOrByEnter)
{
    // Every way must lead to page 2, which is not the page selected at the start, so a choice that
    // was ignored would return 1 and fail.
    const std::vector<std::pair<std::string, std::function<void(QWidget&)>>> ways = {
        {"click, then Импортировать",
            [](QWidget& dialog) {
                ClickCentre(Button(dialog, "pdf-page.page.2"));
                EXPECT_EQ(SelectedPages(dialog), std::set<std::int32_t> {2});
                ClickCentre(&Import(dialog));
            }},
        {"double click",
            [](QWidget& dialog) {
                QWidget* tile = Button(dialog, "pdf-page.page.2");
                QTest::mouseDClick(tile, Qt::LeftButton, {}, tile->rect().center());
                Settle();
            }},
        {"click, then Enter",
            [](QWidget& dialog) {
                ClickCentre(Button(dialog, "pdf-page.page.2"));
                Press(dialog, Qt::Key_Return);
            }},
        {"Right, then Enter",
            [](QWidget& dialog) {
                Press(dialog, Qt::Key_Right);
                Press(dialog, Qt::Key_Return);
            }},
    };
    for (const auto& [how, choose] : ways) {
        SCOPED_TRACE(how);
        ShowTask task;
        Tamsel::DialogWindow* dialog = OpenChooser(task, 3);
        ASSERT_NE(dialog, nullptr);
        choose(*dialog);
        EXPECT_EQ(Result(task), 2);
        // Lets the closed dialog's remaining events run before the next one opens under the same
        // window id.
        Settle();
    }
}

TEST_F(PdfPageSelectionTest, EscapeCancelAndTheCloseButtonGiveNothing)
{
    const std::vector<std::pair<std::string, std::function<void(QWidget&)>>> ways = {
        {"Escape", [](QWidget& dialog) { Press(dialog, Qt::Key_Escape); }},
        {"Отмена", [](QWidget& dialog) { ClickCentre(Button(dialog, "pdf-page.cancel")); }},
        {"close button", [](QWidget& dialog) { CloseButton(dialog); }},
    };
    for (const auto& [how, close] : ways) {
        SCOPED_TRACE(how);
        ShowTask task;
        Tamsel::DialogWindow* dialog = OpenChooser(task, 3);
        ASSERT_NE(dialog, nullptr);
        // Selects a page first, so the empty result shows that closing discards a selection the
        // user really made.
        ClickCentre(Button(*dialog, "pdf-page.page.3"));
        close(*dialog);
        EXPECT_EQ(Result(task), std::nullopt);
        Settle();
    }
}

TEST_F(PdfPageSelectionTest, ADamagedPageIsMarkedNamedInTheBannerAndCannotBeImported)
{
    // Set before the dialog opens: a render of page 2 that had already passed its wait would
    // succeed.
    pages->Fail(2, "Некорректный размер страницы PDF.");
    ShowTask task;
    Tamsel::DialogWindow* dialog = OpenChooser(task, 3);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Banner(*dialog).has_value(); }));
    EXPECT_EQ(Banner(*dialog), QStringLiteral("Страница 2 повреждена, её нельзя импортировать."));
    PdfPageTile& damaged = *Tile(*dialog, 2);
    EXPECT_TRUE(damaged.DamagedShown());
    EXPECT_EQ(damaged.Button().toolTip(), QStringLiteral("Некорректный размер страницы PDF."));
    EXPECT_DOUBLE_EQ(Opacity(damaged.Face()), 0.6);
    EXPECT_DOUBLE_EQ(Opacity(damaged.Button()), 0.6);
    // The dimmed card is drawn where it lies, edge to edge.
    const QImage drawn = damaged.grab().toImage();
    // The card's rectangle in the coordinates of the grabbed image, which start at the tile's own
    // corner.
    const QRect card(damaged.Card().mapTo(&damaged, QPoint()), damaged.Card().size());
    // Samples 4 pixels in from the left and right edges, 60 down. A card drawn shifted to one side
    // under its opacity effect would leave one of the two points dark.
    for (const QPoint inside : {card.topLeft() + QPoint(4, 60), card.topRight() + QPoint(-4, 60)}) {
        EXPECT_GT(drawn.pixelColor(inside).lightness(), 120) << inside.x() << "," << inside.y();
    }
    PdfPageTile& whole = *Tile(*dialog, 3);
    EXPECT_FALSE(whole.DamagedShown());
    EXPECT_DOUBLE_EQ(Opacity(whole.Face()), 1.0);
    EXPECT_TRUE(Import(*dialog).isEnabled()) << "page 1 is still the current one";

    // A damaged page can still be selected; only importing it is refused.
    ClickCentre(&damaged.Button());
    EXPECT_EQ(SelectedPages(*dialog), std::set<std::int32_t> {2});
    EXPECT_FALSE(Import(*dialog).isEnabled());
    EXPECT_FALSE(Import(*dialog).toolTip().isEmpty()) << "the dimmed button says why";
    // Enter and the double click do not go through the disabled button, so each has to refuse the
    // page by itself.
    Press(*dialog, Qt::Key_Return);
    QTest::mouseDClick(&damaged.Button(), Qt::LeftButton, {}, damaged.Button().rect().center());
    Settle();
    ASSERT_FALSE(task.isReady()) << "neither Enter nor a double click imports a damaged page";
    EXPECT_EQ(Open(PdfPageSelection::WindowId), dialog);
    EXPECT_EQ(SelectedPages(*dialog), std::set<std::int32_t> {2});

    // Moves from 2 to the readable page 3, showing that the button and its tooltip recover with
    // the selection.
    Press(*dialog, Qt::Key_Right);
    EXPECT_TRUE(Import(*dialog).isEnabled());
    EXPECT_TRUE(Import(*dialog).toolTip().isEmpty());
    ClickCentre(&Import(*dialog));
    EXPECT_EQ(Result(task), 3);
}

TEST_F(PdfPageSelectionTest, SeveralDamagedPagesAreNamedInAscendingOrderWhicheverFailsFirst)
{
    // Runs both orders. For {5, 2} page 2 is held, so the banner first names 5 alone, and after
    // the release it must read 2, 5 and not the order of arrival.
    for (const auto& [first, second] : {std::pair<std::int32_t, std::int32_t> {2, 5}, {5, 2}}) {
        SCOPED_TRACE("page " + std::to_string(first) + " fails first");
        pages = std::make_shared<FakePdfPages>();
        pages->Fail(2, "Страница не читается.");
        pages->Fail(5, "Страница не читается.");
        // The held page takes one of the two render slots; the other slot still serves the
        // remaining pages, so the first failure can arrive.
        pages->Hold(second);
        ShowTask task;
        Tamsel::DialogWindow* dialog = OpenChooser(task, 6);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(WaitFor([&] { return Banner(*dialog).has_value(); }));
        EXPECT_EQ(Banner(*dialog),
            QStringLiteral("Страница %1 повреждена, её нельзя импортировать.").arg(first));
        pages->Release();
        // Waits on the second tile and not on the banner, which is already shown and would end the
        // wait at once.
        ASSERT_TRUE(WaitFor([&] { return Tile(*dialog, second)->DamagedShown(); }));
        EXPECT_EQ(Banner(*dialog), QStringLiteral("Страницы 2, 5 повреждены, их нельзя импортировать."));
        Press(*dialog, Qt::Key_Escape);
        EXPECT_EQ(Result(task), std::nullopt);
        Settle();
    }
}

TEST_F(PdfPageSelectionTest, KeysMoveByTheColumnsOfTheFlowAndBringTheTileIntoView)
{
    ShowTask task;
    Tamsel::DialogWindow* dialog = OpenChooser(task, 9);
    ASSERT_NE(dialog, nullptr);
    // 670 is the narrowest width with three columns: 16 for the sides and 3 * 218 for the tiles.
    // The steps below count on rows of three.
    dialog->resize(670, 400);
    Settle();
    ASSERT_EQ(Scroll(*dialog).width(), 670);
    // Starts on page 1. Down adds 3, so 2, 5, 8, and from 8 it stops at the last page, 9, instead
    // of 11. Up from 2 goes to 1, while Up from 3 stays on 3. Left on page 1 and Right on page 9
    // change nothing.
    const std::vector<std::tuple<Qt::Key, std::int32_t>> steps = {
        {Qt::Key_Right, 2}, {Qt::Key_Down, 5}, {Qt::Key_Down, 8}, {Qt::Key_Down, 9}, {Qt::Key_Up, 6},
        {Qt::Key_Left, 5}, {Qt::Key_Up, 2}, {Qt::Key_Up, 1}, {Qt::Key_Left, 1}, {Qt::Key_End, 9},
        {Qt::Key_Right, 9}, {Qt::Key_Home, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Up, 3}};
    for (const auto& [key, selected] : steps) {
        Press(*dialog, key);
        EXPECT_EQ(SelectedPages(*dialog), std::set<std::int32_t> {selected}) << "after key " << key;
        EXPECT_TRUE(VisiblePages(*dialog).contains(selected)) << "after key " << key;
    }
    ASSERT_FALSE(task.isReady());
    // The steps end on page 3 in the first row, so End has to scroll to reach the last one.
    Press(*dialog, Qt::Key_End);
    EXPECT_GT(Scroll(*dialog).verticalScrollBar()->value(), 0) << "the last row was scrolled into view";
    Press(*dialog, Qt::Key_Return);
    EXPECT_EQ(Result(task), 9);
}

TEST_F(PdfPageSelectionTest, OnlyTilesInViewAreDrawnAtMostTwoAtATime)
{
    // Blocked from the start, so the first renders stay under way and the number let in can be
    // read at rest.
    pages->Block();
    ShowTask task;
    Tamsel::DialogWindow* dialog = OpenChooser(task, 40);
    ASSERT_NE(dialog, nullptr);
    const std::set<std::int32_t> visible = VisiblePages(*dialog);
    ASSERT_FALSE(visible.empty());
    // Makes sure that some tiles lie out of view; otherwise the test would prove nothing about
    // them.
    ASSERT_LT(visible.size(), 40U);
    ASSERT_TRUE(WaitFor([&] { return pages->Running() == 2; }));
    // Gives a third render time to start: a count of two is also passed on the way to a higher
    // one.
    QTest::qWait(50);
    EXPECT_EQ(pages->Started().size(), 2U) << "the others wait at the gate";

    pages->Release();
    // Equality demands both that every tile in view has its picture and that no tile outside has
    // one.
    ASSERT_TRUE(WaitFor([&] { return PicturedPages(*dialog) == visible; }));
    const std::vector<std::int32_t> started = pages->Started();
    EXPECT_EQ(std::set<std::int32_t>(started.begin(), started.end()), visible);
    // The set above hides repeats, so the plain count is compared as well.
    EXPECT_EQ(started.size(), visible.size()) << "no page drawn twice";
    EXPECT_LE(pages->MostAtOnce(), 2);
    Press(*dialog, Qt::Key_Escape);
    EXPECT_EQ(Result(task), std::nullopt);
}

TEST_F(PdfPageSelectionTest, ATileScrolledOutDropsItsPictureAndDrawsItAgainWhenItComesBack)
{
    ShowTask task;
    Tamsel::DialogWindow* dialog = OpenChooser(task, 40);
    ASSERT_NE(dialog, nullptr);
    const std::set<std::int32_t> top = VisiblePages(*dialog);
    ASSERT_TRUE(WaitFor([&] { return PicturedPages(*dialog) == top; }));

    QScrollBar& bar = *Scroll(*dialog).verticalScrollBar();
    // Jumps straight to the end, so the middle tiles, page 20 among them, do not come into view on
    // the way.
    bar.setValue(bar.maximum());
    Settle();
    const std::set<std::int32_t> bottom = VisiblePages(*dialog);
    ASSERT_TRUE(bottom.contains(40));
    ASSERT_FALSE(bottom.contains(1));
    // Holds only once the new tiles have their pictures and the old ones have dropped theirs.
    ASSERT_TRUE(WaitFor([&] { return PicturedPages(*dialog) == bottom; }));
    EXPECT_TRUE(Tile(*dialog, 1)->Picture().isNull());
    EXPECT_EQ(pages->TimesStarted(1), 1U);

    bar.setValue(0);
    Settle();
    ASSERT_TRUE(WaitFor([&] { return PicturedPages(*dialog) == top; }));
    // The second start shows that the picture was rendered anew and not kept somewhere while the
    // tile was out of view.
    EXPECT_EQ(pages->TimesStarted(1), 2U);
    EXPECT_EQ(pages->TimesStarted(20), 0U) << "a page between the two views is never drawn";
    Press(*dialog, Qt::Key_Escape);
    EXPECT_EQ(Result(task), std::nullopt);
}

TEST_F(PdfPageSelectionTest, ClosingWhileThumbnailsAreDrawnStopsThemAndDropsWhatComesLate)
{
    for (const bool rendererHeedsStop : {true, false}) {
        SCOPED_TRACE(rendererHeedsStop ? "the render ends at its stop" : "the render finishes after the close");
        pages = std::make_shared<FakePdfPages>();
        // Block takes the opposite sense: true makes the renders ignore their stop and wait for
        // Release.
        pages->Block(!rendererHeedsStop);
        ShowTask task;
        Tamsel::DialogWindow* dialog = OpenChooser(task, 12);
        ASSERT_NE(dialog, nullptr);
        // Both renders must be under way before the close, or there would be nothing to stop.
        ASSERT_TRUE(WaitFor([&] { return pages->Running() == 2; }));
        Press(*dialog, Qt::Key_Escape);
        // In the second run the renders are still blocked here, so the result must come without
        // waiting for them.
        EXPECT_EQ(Result(task), std::nullopt);
        EXPECT_EQ(Open(PdfPageSelection::WindowId), nullptr);
        if (rendererHeedsStop) {
            // Nothing was released in this run, so only the stop can have ended the renders.
            ASSERT_TRUE(WaitFor([&] { return pages->Running() == 0; }));
        } else {
            pages->Release();
            ASSERT_TRUE(WaitFor([&] { return pages->Running() == 0; }));
        }
        // The fake lowers its running count and notes the stop under one lock, so at a count of
        // zero this list is complete.
        EXPECT_EQ(pages->Stopped().size(), 2U) << "both renders under way were asked to stop";
        // The late results come back to the interface thread after the window is gone.
        QTest::qWait(50);
        Settle();
        EXPECT_EQ(pages->Started().size(), 2U) << "nothing waiting at the gate starts after the close";
        // Frees this run's fake by hand, because the next run replaces it and TearDown releases
        // only the last one.
        pages->Release();
    }
}

TEST_F(PdfPageSelectionTest, TheCallersStopCancelsTheThumbnailsWithoutDamagingAPage)
{
    pages->Block();
    std::stop_source caller;
    ShowTask task;
    Tamsel::DialogWindow* dialog = OpenChooser(task, 6, caller.get_token());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return pages->Running() == 2; }));
    caller.request_stop();
    // The fake is still blocked, so the count reaches zero only if the caller's stop gets through
    // to the renders.
    ASSERT_TRUE(WaitFor([&] { return pages->Running() == 0; }));
    QTest::qWait(50);
    Settle();
    EXPECT_EQ(pages->Stopped().size(), 2U);
    // Still two of the six pages: the stop also holds back those that were waiting for a slot.
    EXPECT_EQ(pages->Started().size(), 2U);
    EXPECT_EQ(Banner(*dialog), std::nullopt);
    // A cancelled render throws as a failed one does, but it must not mark its page as damaged.
    EXPECT_TRUE(Where(*dialog, [](const PdfPageTile& tile) { return tile.DamagedShown(); }).empty());
    EXPECT_TRUE(PicturedPages(*dialog).empty());
    // The stop ends only the drawing: the dialog stays open, and a page without a picture can
    // still be chosen and imported.
    ClickCentre(Button(*dialog, "pdf-page.page.2"));
    ClickCentre(&Import(*dialog));
    EXPECT_EQ(Result(task), 2);
}

}
