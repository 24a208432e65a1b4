// Side panels in columns or under tabs by the window's width and density.
#include "toolkit/windows/placement/AdaptiveRegions.h"

#include "appearance/styles/InterfaceStyles.h"
#include "core/services/TamselError.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>
#include <chrono>

namespace Tamsel {
namespace {

constexpr auto Settle = std::chrono::milliseconds(250);
// Window widths below which the panels go under tabs; a width equal to the threshold still gets
// columns.
constexpr int SheetsThreshold = 1060;
constexpr int RegionThreshold = 900;

GridLayout& GridOf(QWidget& host)
{
    auto* grid = dynamic_cast<GridLayout*>(host.layout());
    if (!grid) {
        throw InvalidOperationError("The host of adaptive regions is not laid out by a grid");
    }
    return *grid;
}

// Sorts a copy and expects 0, 1, 2 and so on: {2, 0, 1} passes, {0, 0, 2} fails at index 1. An
// order that is too short, {0, 1} for three panels, gets through the loop and fails on the size.
bool IsPermutation(const std::vector<std::size_t>& order, std::size_t count)
{
    std::vector<std::size_t> sorted = order;
    std::ranges::sort(sorted);
    for (std::size_t index = 0; index < sorted.size(); ++index) {
        if (sorted[index] != index) {
            return false;
        }
    }
    return order.size() == count;
}

}

// Reads the panels' columns from the host's grid as it stands, then puts the host into a frame
// under the new tab strip. The length of visible_ comes from the member panels_, because the
// parameter has been moved from by then; panels_ must stay declared before visible_.
AdaptiveRegions::AdaptiveRegions(UiContext& context, QWidget& window, QWidget& host, std::vector<QWidget*> panels,
    const std::vector<QString>& captions, std::string wideColumns, DensityManager* density)
    : QObject(&window)
    , context_(context)
    , window_(window)
    , windowId_(UiContext::WindowId(window))
    , grid_(GridOf(host))
    , panels_(std::move(panels))
    , wideColumns_(std::move(wideColumns))
    , visible_(panels_.size(), true)
    , density_(density)
{
    for (QWidget* panel : panels_) {
        slots_.push_back(grid_.CellOf(panel).value_or(GridCell {}).Column);
        order_.push_back(order_.size());
    }
    // Sorted so that slot i is the i-th panel column from the left, whatever order the panels came
    // in: panels in columns 4, 0 and 2 give slots 0, 2, 4, and the first panel then goes to column
    // 0.
    std::ranges::sort(slots_);
    for (int index = 0; index < grid_.count(); ++index) {
        QWidget* child = grid_.itemAt(index)->widget();
        // Whatever else stands in the grid is shown only in the full column arrangement. Items
        // that hold no widget give null here and are passed over.
        if (child && std::ranges::find(panels_, child) == panels_.end()) {
            others_.push_back(child);
        }
    }

    frame_ = new QWidget();
    auto* frameGrid = new GridLayout(frame_);
    frameGrid->SetRows("Auto,*");
    tabs_ = new QWidget();
    auto* strip = new QHBoxLayout(tabs_);
    strip->setSpacing(4);
    strip->setContentsMargins(8, 4, 8, 4);
    for (std::size_t index = 0; index < captions.size(); ++index) {
        UButton* button = context.Button(windowId_ + ".adaptive.tabs." + std::to_string(index), captions[index],
            [this, index] {
                activeTab_ = index;
                Arrange(Compact());
            },
            std::nullopt, "toggle", "", 32);
        // Ties the button to its panel index; Configure moves buttons within the strip but leaves
        // buttons_ in panel order.
        button->setProperty("tag", static_cast<int>(index));
        buttons_.push_back(button);
        strip->addWidget(button);
    }
    strip->addStretch();
    tabs_->hide();
    frameGrid->Add(tabs_, {.Row = 0});
    frameGrid->Add(&host, {.Row = 1});

    if (density_) {
        densityToken_ = density_->Changed.Subscribe([this](QWidget* changed, bool compact) { OnDensity(changed, compact); });
    }
    window.installEventFilter(this);
}

AdaptiveRegions::~AdaptiveRegions() { Close(); }

// Without a manager, or without a level for this window, the density counts as ordinary.
bool AdaptiveRegions::Compact() const { return density_ && density_->WindowCompact(window_).value_or(false); }

void AdaptiveRegions::Configure(const std::vector<std::size_t>& order, const std::vector<bool>& visible)
{
    if (!IsPermutation(order, panels_.size()) || visible.size() != panels_.size() || std::ranges::none_of(visible, std::identity {})) {
        throw InvalidDataError("Недопустимый состав панелей");
    }
    order_ = order;
    visible_ = visible;
    if (!visible_[activeTab_]) {
        // The check above guarantees a visible panel, so the search finds one. With order {2, 0,
        // 1} and panel 0 hidden while active, panel 2 becomes active.
        activeTab_ = *std::ranges::find_if(order_, [this](std::size_t panel) { return visible_[panel]; });
    }
    auto* strip = static_cast<QHBoxLayout*>(tabs_->layout());
    // Each button is taken out and put back at its position, which pushes the rest right and
    // leaves the stretch at the end. Order {2, 0, 1} turns the strip 0, 1, 2 into 2, 0, 1.
    for (std::size_t position = 0; position < order_.size(); ++position) {
        UButton* button = buttons_.at(order_[position]);
        strip->removeWidget(button);
        strip->insertWidget(static_cast<int>(position), button);
    }
    Arrange(Compact());
}

// Picks one of three arrangements: a single panel under tabs, the first panel beside one other, or
// full columns. Width is tested first, so a compact window of three panels at width 1000 is split,
// but the same window with the id "sheets" is below 1060 and shows one panel.
void AdaptiveRegions::Arrange(bool compact)
{
    const std::size_t count = panels_.size();
    const bool narrow = window_.width() < (windowId_ == "sheets" ? SheetsThreshold : RegionThreshold);
    const bool split = !narrow && count == 3 && compact;
    tabs_->setVisible(narrow || split);

    if (narrow) {
        grid_.SetColumns("*");
        for (std::size_t index = 0; index < count; ++index) {
            Place(panels_[index], 0);
            panels_[index]->setVisible(visible_[index] && index == activeTab_);
        }
    } else if (split) {
        // The first panel beside whichever of the others is active (the second while the first is).
        grid_.SetColumns("240,*");
        const std::size_t beside = std::max<std::size_t>(activeTab_, 1);
        for (std::size_t index = 0; index < count; ++index) {
            Place(panels_[index], index == 0 ? 0 : 1);
            panels_[index]->setVisible(visible_[index] && (index == 0 || index == beside));
        }
    } else {
        // Both compact layouts have three columns, so panels in columns 0 and 2 stay there and
        // column 1 shrinks to a width of 1.
        if (compact && count == 2) {
            grid_.SetColumns(windowId_ == "home" ? "300,1,*" : "320,1,*");
        } else {
            grid_.SetColumns(wideColumns_);
        }
        // With slots {0, 2, 4} and order {2, 0, 1}, panel 2 goes to column 0, panel 0 to column 2
        // and panel 1 to column 4.
        for (std::size_t slot = 0; slot < count; ++slot) {
            QWidget* panel = panels_[order_[slot]];
            Place(panel, slots_[slot]);
            panel->setVisible(visible_[order_[slot]]);
        }
    }
    for (QWidget* other : others_) {
        other->setVisible(!narrow && !split);
    }
    // Laid out now rather than at the next turn, so that subscribers see the panels where they go.
    grid_.activate();
    Arranged.Raise(narrow, compact);

    const bool large = density_ && density_->LargeHits();
    for (UButton* button : buttons_) {
        // The tabs are brought up to date in every arrangement, even while the strip is hidden, so
        // they are right when it appears.
        const auto index = static_cast<std::size_t>(button->property("tag").toInt());
        button->setVisible(visible_[index]);
        button->SetSelected(index == activeTab_);
        button->BaseHeight = large ? 40 : 32;
        button->SetHeight(button->BaseHeight);
    }
}

void AdaptiveRegions::Place(QWidget* panel, int column)
{
    // Starts from the cell the panel has, so its row and other settings survive the move.
    GridCell cell = grid_.CellOf(panel).value_or(GridCell {});
    cell.Column = column;
    cell.ColumnSpan = 1;
    grid_.SetCell(panel, cell);
    // A minimum wider than the column, say 300 in the split layout's 240, would get in the way of
    // the narrower arrangements.
    panel->setMinimumWidth(0);
}

void AdaptiveRegions::OnDensity(QWidget* window, bool compact)
{
    if (window == &window_) {
        Arrange(compact);
    }
}

void AdaptiveRegions::ResizeArrange()
{
    pendingArrange_.reset();
    // This method is public and may be called without the timer, so it checks for itself that the
    // window has not closed.
    if (closed_) {
        return;
    }
    // BusyCheck may be unset, which counts as not busy.
    const bool busy = density_ && density_->BusyCheck && density_->BusyCheck();
    if (busy || context_.Styles().PickerRunning()) {
        Wait();
        return;
    }
    Arrange(Compact());
}

// Each call starts the wait afresh: size changes at 0, 100 and 200 ms lead to one arrangement at
// about 450 ms.
void AdaptiveRegions::Wait()
{
    // The old timer goes first: never two at a time.
    pendingArrange_.reset();
    pendingArrange_ = context_.Styles().Dispatcher().After(Settle, UiPriority::Normal, context_, &window_, [this] { ResizeArrange(); });
}

void AdaptiveRegions::Close()
{
    closed_ = true;
    pendingArrange_.reset();
    // May run twice, on hiding and again from the destructor; the exchanged token makes the second
    // pass skip the unsubscribe.
    if (densityToken_ != 0) {
        density_->Changed.Unsubscribe(std::exchange(densityToken_, 0));
    }
}

bool AdaptiveRegions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_ || closed_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
        closing_ = false;
        // Only the first showing arranges at once; later ones keep the arrangement they find.
        if (!opened_) {
            opened_ = true;
            Arrange(Compact());
        }
        break;
    case QEvent::Resize:
        // Size changes before the first showing need no timer, because that showing arranges for
        // the width reached by then.
        if (opened_) {
            Wait();
        }
        break;
    case QEvent::Close:
        closing_ = true;
        break;
    case QEvent::Hide:
        // Hidden by a close that went through, not by a refused one.
        if (closing_) {
            Close();
        }
        break;
    default:
        break;
    }
    return false;
}

}
