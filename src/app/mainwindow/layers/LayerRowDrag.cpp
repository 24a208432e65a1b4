// The press, movement and release of a layer row followed from the row's own preview handlers.
#include "mainwindow/layers/LayerRowDrag.h"

#include "appearance/styles/InterfaceStyles.h"
#include "mainwindow/layers/LayersList.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/input/PointerCapture.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tamsel {

namespace {

// The drop line: 2 pixels on the boundary between rows, kept clear of the list's edges.
constexpr int LayerDropLineHeight = 2;
constexpr int LayerDropLineInset = 4;

}

LayerRowDrag::LayerRowDrag(UiContext& context, UButton& row, std::string elementId, LayersList& list)
    : QObject(&row)
    , context_(context)
    , row_(row)
    , elementId_(std::move(elementId))
    , list_(list)
{
    RoutedInput::Add(context, row, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent&) { Pressed(event); });
    RoutedInput::Add(context, row, RoutedKind::PointerMoved, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) { Moved(event, routed.Handled); });
    RoutedInput::Add(context, row, RoutedKind::PointerReleased, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) { Released(event, routed.Handled); });
    // Ahead of the button's own keys, which would take Escape as the end of its press.
    RoutedInput::Add(context, row, RoutedKind::KeyDown, RoutedPhase::Preview, [this](QEvent& event, RoutedEvent& routed) {
        if (tracking_ && static_cast<QKeyEvent&>(event).key() == Qt::Key_Escape) {
            // What the row itself does with Escape: the press ends without a click.
            row_.setDown(false);
            Cancel();
            routed.Handled = true;
        }
    });
    // The panel hides a row before it lets it go: a drag cannot go on over a row that is not shown.
    row.installEventFilter(this);
}

bool LayerRowDrag::Tracked(const QEvent& event) const
{
    return tracking_ && static_cast<const QMouseEvent&>(event).pointingDevice() == pointer_;
}

QPointF LayerRowDrag::InPanel(const QEvent& event) const
{
    const QPointF global = static_cast<const QMouseEvent&>(event).globalPosition();
    RecycledRowsPanel* panel = list_.Panel();
    return panel ? QPointF(panel->mapFromGlobal(global)) : QPointF();
}

void LayerRowDrag::Pressed(QEvent& event)
{
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    if (context_.Styles().PickerRunning() || mouse.button() != Qt::LeftButton || !list_.Panel()) {
        return;
    }
    // The leading inset is the row's margin, not its content.
    if (row_.mapFromGlobal(mouse.globalPosition()).x() < row_.PadX) {
        return;
    }
    Cancel();
    // A drag that ended just now may not have given the row its clicks back yet; this press is a new
    // one and must reach the row.
    row_.ManualPointerCapture = false;
    ++drags_;
    tracking_ = true;
    pointer_ = mouse.pointingDevice();
    press_ = InPanel(event);
    workspace_ = list_.ActiveWorkspace();
    list_.Track(*this);
}

void LayerRowDrag::Moved(QEvent& event, bool& handled)
{
    if (!Tracked(event) || workspace_.empty()) {
        return;
    }
    const QPointF point = InPanel(event);
    if (!dragging_) {
        if (std::abs(point.y() - press_.y()) < Threshold) {
            return;
        }
        if (!Start()) {
            handled = true;
            Cancel();
            return;
        }
    }
    ShowLine(point);
    handled = true;
}

bool LayerRowDrag::Start()
{
    dragging_ = true;
    row_.ManualPointerCapture = true;
    const std::uint64_t drag = drags_;
    const QPointer<LayerRowDrag> self(this);
    const bool allowed = list_.PrepareLayerDrag(elementId_);
    if (!self) {
        return false;
    }
    // Applying the typed input may have rebuilt the rows, switched the tab or cancelled the drag.
    if (!allowed || !tracking_ || drags_ != drag || list_.ActiveWorkspace() != workspace_ || !row_.isVisible()) {
        return false;
    }
    // The capture may end as the row and this drag with it are being destroyed.
    PointerCapture::Capture(context_, row_, [self] {
        if (self) {
            self->Cancel();
        }
    });
    return true;
}

void LayerRowDrag::Released(QEvent& event, bool& handled)
{
    if (!Tracked(event)) {
        return;
    }
    if (!dragging_) {
        // A click: the release goes on to the row.
        Cancel();
        return;
    }
    const std::optional<LayersList::DropTarget> target
        = list_.ActiveWorkspace() == workspace_ ? list_.DropAt(InPanel(event)) : std::nullopt;
    handled = true;
    // The drop may rebuild the rows and let this one go; the id outlives it.
    const std::string dragged = elementId_;
    LayersList& list = list_;
    Cancel();
    if (target) {
        list.Drop(dragged, *target);
    }
}

void LayerRowDrag::Cancel()
{
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    pointer_ = nullptr;
    workspace_.clear();
    const bool wasDragging = std::exchange(dragging_, false);
    if (line_) {
        delete line_.data();
    }
    list_.Untrack(*this);
    if (wasDragging) {
        ++drags_;
        // The row went down with the press, whose release it never saw.
        row_.setDown(false);
        // The release of the drag may still be on its way: the row takes clicks again only after it.
        const std::uint64_t drag = drags_;
        context_.Styles().Dispatcher().Post(UiPriority::Normal, context_, &row_, [this, drag] {
            if (drags_ == drag) {
                row_.ManualPointerCapture = false;
            }
        });
    }
    if (PointerCapture::Captured() == &row_) {
        PointerCapture::Release();
    }
}

void LayerRowDrag::ShowLine(QPointF point)
{
    RecycledRowsPanel* panel = list_.Panel();
    const std::optional<LayersList::DropTarget> target
        = panel && list_.ActiveWorkspace() == workspace_ ? list_.DropAt(point) : std::nullopt;
    if (!target || !target->Moves) {
        if (line_) {
            line_->hide();
        }
        return;
    }
    const QWidget* row = panel->Row(target->Index);
    const int y = target->Front ? row->y() : row->y() + row->height();
    if (!line_) {
        auto* line = new DesignKit::TokenBox(context_, "Accent", std::nullopt, 1);
        line->setParent(panel);
        // Over the rows, outside their layout, and never in the pointer's way.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line_ = line;
    }
    line_->setGeometry(LayerDropLineInset, std::max(y - LayerDropLineHeight / 2, 0),
        std::max(panel->width() - 2 * LayerDropLineInset, 0), LayerDropLineHeight);
    line_->show();
    line_->raise();
}

bool LayerRowDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &row_ && event->type() == QEvent::Hide) {
        Cancel();
    }
    return false;
}

}
