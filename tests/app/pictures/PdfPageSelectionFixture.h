// The page chooser opened over the editor window, and what its tests read of it: the tiles, their
// pictures, the selection, the banner.
#pragma once

#include "../DialogTestSupport.h"
#include "FakePdfPages.h"

#include "pictures/PdfPageSelection.h"
#include "pictures/PdfPageTile.h"
#include "support/TempFolder.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/scrolling/UScroll.h"

#include <QGraphicsOpacityEffect>

#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

namespace PdfPageSelectionTests {

using DialogTestSupport::ClickCentre;
using DialogTestSupport::Completes;
using DialogTestSupport::Settle;
using Tamsel::PdfPageSelection;
using Tamsel::PdfPageTile;

// Opens the chooser through its coroutine and then reads its state from the live widget tree, so
// the tests check what the window shows and not what it stores. A test keeps the task, opens the
// dialog, drives it with real events, waits for the thumbnails that worker threads deliver, and
// finally takes the task's result. The fake renderer is shared with the callback given to the
// chooser, so a test that configures or replaces it does so before opening.
class PdfPageSelectionFixture : public DialogTestSupport::DialogFixture {
protected:
    using ShowTask = QCoro::Task<std::optional<std::int32_t>>;

    // A failed check must not leave a worker thread waiting in the fake.
    void TearDown() override { pages->Release(); }

    // Over the fake pages unless a renderer is given (an empty one: the real page service).
    Tamsel::DialogWindow* OpenChooser(ShowTask& task, std::int32_t count, std::stop_token stop = {},
        std::optional<PdfPageSelection::Renderer> render = std::nullopt)
    {
        task = PdfPageSelection::Show(
            context, &editor, file, count, std::move(stop), render ? *render : pages->Renderer());
        Tamsel::DialogWindow* dialog = Open(PdfPageSelection::WindowId);
        // Null goes back to the caller when no window opened, so each test asserts on the dialog
        // before using it.
        if (dialog) {
            Settle();
        }
        return dialog;
    }

    static PdfPageTile* Tile(QWidget& dialog, std::int32_t page)
    {
        // Tiles are told apart by their C++ type and page number; a page without a tile gives
        // null.
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            auto* tile = dynamic_cast<PdfPageTile*>(widget);
            if (tile && tile->Page() == page) {
                return tile;
            }
        }
        return nullptr;
    }

    // Returns a set, so a comparison with the expected pages does not depend on the order of the
    // child widgets and fails on an extra page as well as on a lacking one.
    static std::set<std::int32_t> Where(QWidget& dialog, const std::function<bool(const PdfPageTile&)>& holds)
    {
        std::set<std::int32_t> found;
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            const auto* tile = dynamic_cast<const PdfPageTile*>(widget);
            if (tile && holds(*tile)) {
                found.insert(tile->Page());
            }
        }
        return found;
    }
    static std::set<std::int32_t> SelectedPages(QWidget& dialog)
    {
        return Where(dialog, [](const PdfPageTile& tile) { return tile.Button().Selected(); });
    }
    static std::set<std::int32_t> PicturedPages(QWidget& dialog)
    {
        return Where(dialog, [](const PdfPageTile& tile) { return !tile.Picture().isNull(); });
    }
    // The tiles that overlap the scroller's viewport, by their geometry.
    static std::set<std::int32_t> VisiblePages(QWidget& dialog)
    {
        QWidget* viewport = Scroll(dialog).viewport();
        return Where(dialog, [viewport](const PdfPageTile& tile) {
            // The tile's origin is moved into viewport coordinates, so scrolling counts. A partly
            // shown tile is visible: 162 high at y = -100, it still covers rows 0 to 61.
            return QRect(tile.mapTo(viewport, QPoint()), tile.size()).intersects(viewport->rect());
        });
    }

    static Tamsel::UScroll& Scroll(QWidget& dialog)
    {
        return *dynamic_cast<Tamsel::UScroll*>(Element(dialog, "pdf-page.scroll"));
    }
    static Tamsel::UButton& Import(QWidget& dialog) { return *Button(dialog, "pdf-page.import"); }

    // The banner's text while it is shown, else none.
    static std::optional<QString> Banner(QWidget& dialog)
    {
        auto* banner = dynamic_cast<Tamsel::DesignKit::Banner*>(dialog.findChild<QWidget*>("pdf-page.damaged"));
        // Asks about visibility relative to the dialog, so a banner that exists but is hidden
        // reads as none.
        if (!banner || !banner->isVisibleTo(&dialog)) {
            return std::nullopt;
        }
        return banner->TextPart().Text();
    }

    static double Opacity(QWidget& widget)
    {
        const auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    }

    static void Press(QWidget& dialog, Qt::Key key)
    {
        // Keys go to the widget that has the focus within the dialog, as typed ones would, and to
        // the dialog itself when there is none.
        QWidget* focused = dialog.focusWidget();
        QTest::keyClick(focused ? focused : &dialog, key);
        Settle();
    }

    static bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 3000); }

    static std::optional<std::int32_t> Result(ShowTask& task)
    {
        EXPECT_TRUE(Completes(task));
        // -1 marks a task that did not finish: it differs from every page number and from the
        // empty result of a cancel, and waitFor is not entered, where it would block the test.
        return task.isReady() ? QCoro::waitFor(task) : std::optional<std::int32_t>(-1);
    }

    TempFolder folder;
    // Initialised from the folder, so it must stay declared after it.
    Tamsel::Paths::Selection file {folder.Write("Накладная.pdf", "%PDF-1.4\n"), false};
    std::shared_ptr<FakePdfPages> pages = std::make_shared<FakePdfPages>();
};

}
