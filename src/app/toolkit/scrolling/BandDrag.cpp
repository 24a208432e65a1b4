// Dragging a band of a side panel to another place in its stack.
#include "toolkit/scrolling/BandDrag.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/input/PointerCapture.h"
#include "toolkit/input/RoutedInput.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Tamsel {

namespace {

// A press stays a click only while both axes are below this: a move of (3, -3) does, one of (0, 4)
// starts a drag.
constexpr int DragThreshold = 4;

// The cast is unchecked, so the event must be a mouse event.
QPoint In(const QWidget& widget, const QEvent& event)
{
    return widget.mapFromGlobal(static_cast<const QMouseEvent&>(event).globalPosition().toPoint());
}

}

BandDrag::BandDrag(UiContext& context, UButton& handle, QWidget& band, std::function<void()> moved)
    : QObject(&handle)
    , context_(context)
    , handle_(handle)
    , band_(&band)
    , moved_(std::move(moved))
{
    // The press is never marked handled here, so the button still goes down and can click. Moves
    // and releases are marked only while a drag runs.
    RoutedInput::Add(context, handle, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent&) { Pressed(event); });
    RoutedInput::Add(context, handle, RoutedKind::PointerMoved, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) { Moved(event, routed.Handled); });
    RoutedInput::Add(context, handle, RoutedKind::PointerReleased, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) { Released(event, routed.Handled); });
    // Ahead of the button's own keys, which would take Escape as the end of its press.
    RoutedInput::Add(context, handle, RoutedKind::KeyDown, RoutedPhase::Preview, [this](QEvent& event, RoutedEvent& routed) {
        if (dragging_ && static_cast<QKeyEvent&>(event).key() == Qt::Key_Escape) {
            Cancel();
            routed.Handled = true;
        }
    });
    // Hidden is the widget tree's detachment: the drag cannot go on unseen.
    handle.installEventFilter(this);
}

QBoxLayout* BandDrag::VerticalStack(QWidget* widget)
{
    auto* box = widget ? qobject_cast<QBoxLayout*>(widget->layout()) : nullptr;
    return box && box->direction() == QBoxLayout::TopToBottom ? box : nullptr;
}

void BandDrag::Pressed(QEvent& event)
{
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    if (context_.Styles().PickerRunning() || mouse.button() != Qt::LeftButton || !band_) {
        return;
    }
    QWidget* container = band_->parentWidget();
    if (!VerticalStack(container)) {
        return;
    }
    // Clears what an unfinished press left behind. It has to come before the new state is set,
    // because it resets tracking_ and container_.
    Cancel();
    tracking_ = true;
    container_ = container;
    pressPoint_ = In(*container, event);
}

void BandDrag::Moved(QEvent& event, bool& handled)
{
    if (!tracking_ || !container_) {
        return;
    }
    const QPoint p = In(*container_, event);
    if (!dragging_) {
        if (std::abs(p.x() - pressPoint_.x()) < DragThreshold && std::abs(p.y() - pressPoint_.y()) < DragThreshold) {
            return;
        }
        StartDrag();
    }
    ShowLine(Target(*container_, p.y()));
    handled = true;
}

void BandDrag::StartDrag()
{
    dragging_ = true;
    // A clearing still posted by an earlier drag sees another number and leaves
    // ManualPointerCapture set for this one.
    ++drags_;
    handle_.ManualPointerCapture = true;
    if (PointerCapture::Captured() != &handle_) {
        // The capture may end as the handle and this drag with it are being destroyed.
        PointerCapture::Capture(context_, handle_, [self = QPointer<BandDrag>(this)] {
            if (self && self->dragging_) {
                self->Cancel();
            }
        });
    }
    if (QWidget* window = handle_.window(); window && window->isWindow()) {
        window_ = window;
        window->installEventFilter(this);
    }
}

void BandDrag::Released(QEvent& event, bool& handled)
{
    if (!tracking_) {
        return;
    }
    if (!dragging_) {
        // An ordinary click on the handle.
        Cancel();
        return;
    }
    // Cancel empties container_, so the container and the pointer's height are taken first. Cancel
    // also comes before MoveTo, so moved_ runs with Dragging() false and no line.
    const QPointer<QWidget> container = container_;
    const int y = container ? In(*container, event).y() : 0;
    handled = true;
    Cancel();
    if (container) {
        MoveTo(*container, Target(*container, y));
    }
}

void BandDrag::Cancel()
{
    tracking_ = false;
    container_ = nullptr;
    // Cleared before the capture is released below: the capture's notice then finds dragging_
    // false and does not cancel again.
    const bool wasDragging = std::exchange(dragging_, false);
    if (line_) {
        delete line_.data();
    }
    if (window_) {
        window_->removeEventFilter(this);
        window_ = nullptr;
    }
    // A mere press stops here. Lifting the button now would take the click from it.
    if (!wasDragging) {
        return;
    }
    // The button went down with the press, whose release it never saw.
    handle_.setDown(false);
    const std::uint64_t drag = drags_;
    // If drag 3 ends, this is posted with drag = 3. Should drag 4 start before it runs, dragging_
    // is true and drags_ is 4, so the flag stays set; with no new drag it is cleared.
    context_.Styles().Dispatcher().Post(UiPriority::Normal, context_, &handle_, [this, drag] {
        if (!dragging_ && drags_ == drag) {
            handle_.ManualPointerCapture = false;
        }
    });
    if (PointerCapture::Captured() == &handle_) {
        PointerCapture::Release();
    }
}

void BandDrag::Deactivated() { Cancel(); }

bool BandDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &handle_ && event->type() == QEvent::Hide) {
        Cancel();
    } else if (watched == window_ && event->type() == QEvent::WindowDeactivate) {
        Deactivated();
    }
    return false;
}

std::vector<QWidget*> BandDrag::Shown(const QWidget& container) const
{
    std::vector<QWidget*> shown;
    const QLayout* layout = container.layout();
    for (int i = 0; layout && i < layout->count(); ++i) {
        QWidget* child = layout->itemAt(i)->widget();
        // Spacers and nested layouts have no widget and are passed over. isHidden is about the
        // child itself, so hiding an ancestor does not drop it.
        if (child && !child->isHidden()) {
            shown.push_back(child);
        }
    }
    return shown;
}

int BandDrag::Target(const QWidget& container, int y) const
{
    const std::vector<QWidget*> shown = Shown(container);
    // The bands run top to bottom, so the count is the place to insert before, from 0 to the
    // number shown. With bands of height 100 at 0, 100 and 200, y = 160 is past the middles 50 and
    // 150 and gives 2, the gap above the third.
    return static_cast<int>(std::count_if(shown.begin(), shown.end(), [y](const QWidget* child) {
        return child->y() + child->height() / 2.0 < y;
    }));
}

void BandDrag::ShowLine(int index)
{
    if (!container_) {
        return;
    }
    const std::vector<QWidget*> shown = Shown(*container_);
    if (shown.empty()) {
        return;
    }
    const int y = index < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(std::max(index, 0))]->y()
                                                         : shown.back()->y() + shown.back()->height();
    if (!line_) {
        auto* line = new DesignKit::TokenBox(context_, "Accent", std::nullopt, 1);
        line->setParent(container_);
        // Outside the layout and above the bands, as an adorner.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line_ = line;
    }
    // Two pixels across the boundary and 8 in from each side: at y = 100 in a container 200 wide
    // it covers rows 99 and 100 over 184 pixels. At y = 0 it starts at 0, not above the container.
    line_->setGeometry(8, std::max(y - 1, 0), std::max(container_->width() - 16, 0), 2);
    line_->show();
    line_->raise();
}

bool BandDrag::MoveTo(QWidget& container, int index)
{
    QBoxLayout* stack = VerticalStack(&container);
    const std::vector<QWidget*> shown = Shown(container);
    const auto found = std::find(shown.begin(), shown.end(), band_.data());
    const int at = found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
    // The index counts the band where it still stands, so the gaps on both its sides mean no move.
    // With A, B, C and A dragged, 0 and 1 change nothing, 2 gives B, A, C and 3 gives B, C, A. A
    // hidden or destroyed band is not found and ends here too.
    if (!stack || index < 0 || at < 0 || index == at || index == at + 1) {
        return false;
    }
    stack->removeWidget(band_);
    // Looked up in the layout only after the removal, which shifts the indices. A shown index also
    // differs from a layout index when spacers or hidden children come before it.
    if (index < static_cast<int>(shown.size())) {
        stack->insertWidget(stack->indexOf(shown[static_cast<std::size_t>(index)]), band_);
    } else {
        stack->insertWidget(stack->indexOf(shown.back()) + 1, band_);
    }
    if (moved_) {
        moved_();
    }
    return true;
}

}
