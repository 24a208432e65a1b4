// The page chooser's window: the tiles in a flow that scrolls down, the banner of damaged pages,
// the footer, the keys, and the thumbnails of the tiles in view.
#include "pictures/PdfPageSelection.h"

#include "appcore/pdf/PdfPages.h"
#include "localization/UiLanguage.h"
#include "pictures/PdfPageGrid.h"
#include "pictures/PdfPageTile.h"
#include "pictures/PdfThumbnailLoads.h"
#include "pictures/TilesInView.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/layouts/WrapLayout.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QKeyEvent>
#include <QPointer>

#include <charconv>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel {
namespace {

constexpr int ChooserWidth = 720;
constexpr int ChooserHeight = 520;
constexpr int LeastChooserWidth = 520;
constexpr int LeastChooserHeight = 380;
constexpr int ChooserActionHeight = 28;

const std::string ChooserId = PdfPageSelection::WindowId;

// "Страница 2 повреждена, …" or "Страницы 2, 5 повреждены, …", the pages in ascending order.
std::string DamagedPagesText(const std::set<std::int32_t>& pages)
{
    if (pages.empty()) {
        return {};
    }
    if (pages.size() == 1) {
        return "Страница " + std::to_string(*pages.begin()) + " повреждена, её нельзя импортировать.";
    }
    // Pages 2 and 5 give "2, 5"; the set supplies both the order and the absence of duplicates.
    std::string listed;
    for (const std::int32_t page : pages) {
        listed += (listed.empty() ? "" : ", ") + std::to_string(page);
    }
    return "Страницы " + listed + " повреждены, их нельзя импортировать.";
}

// One open chooser; lives as long as its window, and stops its loads when the window closes.
class PdfPageChooser final : public QObject {
public:
    // Builds the window's content, and the order matters. Footer() sets import_ and Flow() sets
    // scroll_ and tiles_, so both must run before Select() and AttachKeys(). The callbacks of
    // loads_ are set before TilesInView is created, since its reports are what start loads.
    PdfPageChooser(UiContext& context, DialogWindow& window, const std::string& title, Paths::Selection file,
        std::int32_t count, std::stop_token stop, PdfPageSelection::Renderer render)
        : QObject(&window)
        , context_(context)
        , window_(&window)
        , count_(std::max<std::int32_t>(count, 0))
        , current_(count_ >= 1 ? 1 : 0)
        , loads_(new PdfThumbnailLoads(context, window, std::move(render), std::move(file), std::move(stop), this))
    {
        auto* body = new QWidget;
        auto* dock = new DockLayout(body);
        dock->Add(Footer(), DockSide::Bottom);
        banner_ = new DesignKit::Banner(context_, true, QString());
        banner_->setObjectName(QString::fromStdString(ChooserId + ".damaged"));
        dock->Add(banner_, DockSide::Top, {QMargins(20, 16, 20, 0)});
        dock->Add(Flow(), DockSide::Top);

        loads_->Drawn = [this](std::int32_t page, const QImage& picture) { TileOf(page).SetPicture(picture); };
        loads_->Failed = [this](std::int32_t page, const std::string& message) { Damage(page, message); };
        // Copied in the order of tiles_, so the index reported by TilesInView also fits tiles_.
        std::vector<QWidget*> tiles(tiles_.begin(), tiles_.end());
        new TilesInView(*scroll_, std::move(tiles), [this](std::size_t index, bool inView) {
            ExceptionFence::Run(context_, window_, [&] { InViewChanged(*tiles_[index], inView); });
        });

        // Marks page 1 at the start. In a file without pages current_ is 0, so no tile is marked
        // and the import button goes off with its reason.
        Select(current_);
        UPanel* root = context_.Panel(ChooserId + ".root", title, body, "body");
        auto* windowLayout = StackLayout(&window);
        windowLayout->addWidget(root);
        // The scroller holds the focus: Enter then reaches the window's primary button, which is off
        // while the selected page is damaged, and no footer button takes the key by having the focus.
        scroll_->setFocusPolicy(Qt::StrongFocus);
        scroll_->setFocus(Qt::OtherFocusReason);
        AttachKeys();
        connect(&window, &QDialog::finished, this, [this] { Closed(); });
    }

private:
    // A tile that leaves the view gives up its picture, so a long file does not keep a thumbnail
    // for every page scrolled past. When it comes back into view its page is asked for again.
    void InViewChanged(PdfPageTile& tile, bool inView)
    {
        if (inView) {
            loads_->InView(tile.Page());
        } else {
            loads_->OutOfView(tile.Page());
            tile.SetPicture(QImage());
        }
    }

    // Pages count from 1 and tiles_ from 0: page 1 is tiles_[0]. For page 0 or one past the end,
    // at() throws std::out_of_range.
    PdfPageTile& TileOf(std::int32_t page) const { return *tiles_.at(static_cast<std::size_t>(page - 1)); }

    QWidget* Footer()
    {
        // The handler holds its own copy of the guarded window pointer rather than this, and does
        // nothing once the window is gone. Closing this way gives no page.
        UButton* cancel = context_.Button(ChooserId + ".cancel", QStringLiteral("Отмена"),
            [window = window_] {
                if (window) {
                    window->close();
                }
            },
            std::nullopt, "button", "productDialogSecondary", ChooserActionHeight);
        // Reads current_ when pressed, so it imports the page selected at that moment, not the one
        // selected when the footer was built.
        import_ = context_.Button(ChooserId + ".import", QStringLiteral("Импортировать"), [this] { Choose(current_); },
            std::nullopt, "button", "primary", ChooserActionHeight);
        for (UButton* action : {cancel, import_}) {
            Dialogs::FitAction(*action);
        }
        auto* footer = new QWidget;
        QVBoxLayout* stack = StackLayout(footer);
        stack->addWidget(DesignKit::Divider(context_, false));
        stack->addWidget(DesignKit::Footer(nullptr, cancel, import_, true));
        return footer;
    }

    QWidget* Flow()
    {
        auto* flow = new QWidget;
        auto* wrap = new WrapLayout(flow);
        // The left and right margins, 14 + 2, must add up to PdfPageGrid::FlowSides (16);
        // otherwise the column count used by Up and Down would no longer match the rows on screen.
        wrap->setContentsMargins(14, 10, 2, 14);
        const ChildPlacement around {QMargins(PdfPageTile::Margin, PdfPageTile::Margin, PdfPageTile::Margin,
            PdfPageTile::Margin)};
        // Tiles are appended in page order without gaps, which TileOf() relies on. With a count of
        // 0 the flow stays empty.
        for (std::int32_t page = 1; page <= count_; ++page) {
            auto* tile = new PdfPageTile(
                context_, ChooserId, page, [this, page] { Select(page); }, [this, page] { Choose(page); });
            wrap->Add(tile, around);
            tiles_.push_back(tile);
        }
        scroll_ = new UScroll(context_, ChooserId + ".scroll");
        scroll_->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
        scroll_->SetVerticalPolicy(ScrollBarPolicy::Auto);
        scroll_->SetContent(flow);
        return scroll_;
    }

    void AttachKeys()
    {
        // The lambda captures this and uses scroll_ and tiles_, so it is attached only after the
        // content has been built.
        RoutedInput::Add(context_, *window_, RoutedKind::KeyDown, RoutedPhase::Preview,
            [this](QEvent& event, RoutedEvent& routed) {
                const auto& key = static_cast<const QKeyEvent&>(event);
                // The keypad flag is masked out because Qt sets it for keypad keys, and on macOS
                // for the arrow keys too. Any other modifier, as in Shift+Right, leaves the key
                // alone.
                if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
                    return;
                }
                // Counted anew for each key, as the window can be resized. With three columns,
                // Down from page 2 leads to page 5.
                const int columns = PdfPageGrid::Columns(scroll_->width());
                const std::optional<std::int32_t> target = PdfPageGrid::Target(key.key(), current_, count_, columns);
                if (!target) {
                    return;
                }
                Select(*target);
                // The target is already held to 1..count_, so TileOf() finds its tile. The
                // vertical margin brings the tile's own spacing into view with it.
                scroll_->ensureWidgetVisible(&TileOf(*target), 0, PdfPageTile::Margin);
                // Set only when a page was found; other keys, Enter among them, pass on unhandled.
                routed.Handled = true;
            });
    }

    // A damaged page can be selected like any other; only its import is refused. Every tile is
    // visited so that the previous one loses its mark. Also called with an unchanged page, to
    // refresh the button after damage is found.
    void Select(std::int32_t page)
    {
        current_ = page;
        for (PdfPageTile* tile : tiles_) {
            tile->SetSelected(tile->Page() == page);
        }
        // The dimmed button says why.
        std::string refusal;
        if (page < 1) {
            refusal = "В файле нет страниц.";
        } else if (damaged_.contains(page)) {
            refusal = "Эта страница повреждена, её нельзя импортировать.";
        }
        import_->setEnabled(refusal.empty());
        import_->setToolTip(refusal.empty() ? QString() : QString::fromStdString(UiLanguage::Text(refusal)));
    }

    // Checks the page itself because a double click on a tile comes here without passing the
    // import button, whose disabled state would not stop it. The answer travels as text: page 7
    // becomes "7", which ChosenPage() reads back.
    void Choose(std::int32_t page)
    {
        if (window_ && page >= 1 && !damaged_.contains(page)) {
            window_->Answer(std::to_string(page));
        }
    }

    // Stays damaged for the rest of the dialog, whatever a later load of its picture brings.
    void Damage(std::int32_t page, const std::string& message)
    {
        // A set, so a page that fails again after scrolling back is listed once.
        damaged_.insert(page);
        TileOf(page).MarkDamaged(message);
        const QString text = QString::fromStdString(UiLanguage::Text(DamagedPagesText(damaged_)));
        banner_->TextPart().SetText(text);
        banner_->setVisible(!text.isEmpty());
        // The page just marked may be the selected one; selecting again switches the import button
        // off and gives it the reason.
        Select(current_);
    }

    // Runs on the window's finished signal, whether a page was chosen or not. Loads are stopped
    // before the pictures are cleared, so that the tiles are not filled again afterwards.
    void Closed()
    {
        loads_->Stop();
        for (PdfPageTile* tile : tiles_) {
            tile->SetPicture(QImage());
        }
    }

    UiContext& context_;
    // Becomes null when the window is destroyed; Choose() and the cancel handler test it before
    // use.
    QPointer<DialogWindow> window_;
    // Declared before current_, whose initializer reads it; members are initialized in declaration
    // order.
    const std::int32_t count_;
    std::int32_t current_;
    std::set<std::int32_t> damaged_;
    PdfThumbnailLoads* loads_;
    // The tile of page n is at index n - 1. The tiles are widgets of the flow, not owned here.
    std::vector<PdfPageTile*> tiles_;
    UScroll* scroll_ = nullptr;
    DesignKit::Banner* banner_ = nullptr;
    // Null until Footer() has run; Select() uses it without a test.
    UButton* import_ = nullptr;
};

// No answer, text that does not start with a number, or a number too large for 32 bits gives none.
// The range of pages is not checked here, as Choose() only answers with a page of its own tiles.
std::optional<std::int32_t> ChosenPage(const std::optional<std::string>& answer)
{
    std::int32_t page = 0;
    if (!answer || std::from_chars(answer->data(), answer->data() + answer->size(), page).ec != std::errc {}) {
        return std::nullopt;
    }
    return page;
}

}

QCoro::Task<std::optional<std::int32_t>> PdfPageSelection::Show(UiContext& ui, QWidget* owner, Paths::Selection file,
    std::int32_t pageCount, std::stop_token stop, Renderer render)
{
    // An empty std::function would throw when called, so the default is put in before the renderer
    // is handed on.
    if (!render) {
        render = &PdfPages::Render;
    }
    // Must be built before the file is moved into the chooser below.
    const std::string title = "Выберите страницу — " + std::filesystem::path(file.Path()).filename().string();
    std::unique_ptr<DialogWindow> window = Dialogs::Create(ui, WindowId, title, ChooserWidth, ChooserHeight);
    window->setMinimumSize(LeastChooserWidth, LeastChooserHeight);
    // Not leaked: the window is the chooser's QObject parent and deletes it. Moving the unique_ptr
    // afterwards leaves the window at the same address, so the chooser's pointers stay valid.
    new PdfPageChooser(ui, *window, title, std::move(file), pageCount, std::move(stop), std::move(render));
    // Suspends until the dialog is over; ui is held by reference and must live that long.
    const std::optional<std::string> answer = co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    co_return ChosenPage(answer);
}

}
