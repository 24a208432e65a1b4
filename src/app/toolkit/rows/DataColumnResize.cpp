// The column-resize grip of a list's header.
#include "toolkit/rows/DataColumnResize.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/input/PointerCapture.h"
#include "toolkit/input/RoutedInput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace Tamsel {

namespace {

// Turns presses, moves and arrow keys on a narrow strip into column widths, handed to the
// callbacks given at construction. A press either goes whole to the begin action or opens a drag
// in `drag_`; moves then preview a width and the release commits it. Every way of breaking a drag
// off ends in `Cancel`, which does nothing once `drag_` is empty, so it may be called at any time.
// The listeners for Escape and for the style context exist while the grip is shown.
constexpr double KeyStep = 10;
constexpr int GripWidth = 8;
constexpr int GripHeight = 28;
// The line stands this far in from the top and the bottom.
constexpr double LineInset = 4;

}

// `start` and `preview` are called without a check. The arrow keys use `start` even when `begin`
// takes the presses, and `preview` stands in for a missing `commit`.
DataColumnResize::DataColumnResize(UiContext& context, const std::string& id, Start start, Value preview,
    double minimum, Begin begin, Value commit)
    : context_(context)
    , binding_(context.Styles(), this,
          UiContext::Describe(id, "Изменить ширину столбца", "separator", "", std::nullopt, false, true, false),
          [this] { update(); })
    , start_(std::move(start))
    , preview_(std::move(preview))
    , minimum_(minimum)
    , begin_(std::move(begin))
    , commit_(std::move(commit))
{
    setFixedSize(GripWidth, GripHeight);
    setCursor(Qt::SizeHorCursor);
    setFocusPolicy(Qt::StrongFocus);
}

DataColumnResize::~DataColumnResize()
{
    // The listeners go first, then the drag, then the capture: a capture notice that calls
    // `Cancel` must find no drag, or it would preview into an owner that may be going too.
    Unsubscribe();
    if (PointerCapture::Captured() == this) {
        drag_.reset();
        PointerCapture::Release();
    }
}

bool DataColumnResize::InputPaused() const
{
    // Asked when a press or an arrow key would start something; moves and releases of a running
    // drag do not ask.
    return context_.NativeDialogDepth() > 0 || context_.Styles().PickerRunning();
}

void DataColumnResize::Commit(double value)
{
    ExceptionFence::Run(context_, this, [this, value] { (commit_ ? commit_ : preview_)(value); });
}

void DataColumnResize::End()
{
    drag_.reset();
    if (PointerCapture::Captured() == this) {
        PointerCapture::Release();
    }
}

void DataColumnResize::Cancel()
{
    if (!drag_) {
        return;
    }
    // Copied because `End` empties `drag_`, and the start value is still needed after it. With a
    // delta of 0 the owner already shows the start value.
    const Drag drag = *drag_;
    End();
    if (drag.Delta != 0) {
        ExceptionFence::Run(context_, this, [this, &drag] { preview_(drag.StartValue); });
    }
}

void DataColumnResize::Escape() { Cancel(); }

void DataColumnResize::Deactivate() { Cancel(); }

void DataColumnResize::Subscribe()
{
    // A token of 0 means not subscribed, so a repeated Show adds no second listener.
    if (contextToken_ == 0) {
        contextToken_ = context_.Styles().ContextChanged.Subscribe([this] { Cancel(); });
    }
    QWidget* owner = window();
    if (keyWindow_ == owner || owner == this) {
        return;
    }
    if (keyWindow_) {
        RoutedInput::Remove(std::exchange(keyToken_, 0));
    }
    keyWindow_ = owner;
    keyToken_ = RoutedInput::Add(context_, *owner, RoutedKind::KeyDown, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) {
            if (drag_ && static_cast<QKeyEvent&>(event).key() == Qt::Key_Escape) {
                routed.Handled = true;
                event.accept();
                Escape();
            }
        },
        HandledEvents::Heard);
}

void DataColumnResize::Unsubscribe()
{
    if (contextToken_ != 0) {
        context_.Styles().ContextChanged.Unsubscribe(std::exchange(contextToken_, 0));
    }
    if (keyToken_ != 0) {
        RoutedInput::Remove(std::exchange(keyToken_, 0));
    }
    keyWindow_ = nullptr;
}

bool DataColumnResize::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        Deactivate();
        break;
    case QEvent::Show:
        Subscribe();
        break;
    case QEvent::Hide:
        Unsubscribe();
        Cancel();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void DataColumnResize::paintEvent(QPaintEvent* /*event*/)
{
    // The rest stays transparent: a widget takes the pointer over all of its bounds anyway.
    const double length = std::max(0.0, height() - 2 * LineInset);
    if (length <= 0) {
        return;
    }
    QPainter painter(this);
    // A 1-wide stroke centred on x 3.5 covers exactly the pixel column 3.
    painter.fillRect(QRectF(3, LineInset, 1, length),
        UiDefaults::Brush(binding_.Styles().Resolve(binding_.Descriptor(), "backing", "normal", "color").first));
}

void DataColumnResize::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || drag_ || InputPaused() || isWindow()) {
        event->ignore();
        return;
    }
    event->accept();
    // Here `drag_` stays empty, so this grip ignores the moves and the release that follow; the
    // owner has to capture the pointer itself.
    if (begin_) {
        ExceptionFence::Run(context_, this, [this, event] { begin_(*event); });
        return;
    }
    double start = 0;
    ExceptionFence::Run(context_, this, [this, &start] { start = start_(); });
    drag_ = Drag {start, event->globalPosition().x(), 0};
    setFocus(Qt::MouseFocusReason);
    PointerCapture::Capture(context_, *this, [this] { Cancel(); });
}

void DataColumnResize::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_) {
        event->ignore();
        return;
    }
    event->accept();
    // Global positions, because the grip travels with the column edge it moves. With a minimum of
    // 60 and a start of 100 the delta stops at -40: a pull of -70 still previews 60, and further
    // pulls change nothing.
    const double delta = std::max(minimum_ - drag_->StartValue, event->globalPosition().x() - drag_->PressX);
    if (delta != drag_->Delta) {
        drag_->Delta = delta;
        const double value = drag_->StartValue + delta;
        ExceptionFence::Run(context_, this, [this, value] { preview_(value); });
    }
}

void DataColumnResize::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drag_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const double value = drag_->StartValue + drag_->Delta;
    // Ended before the capture goes, so that its notice cancels nothing.
    End();
    Commit(value);
}

void DataColumnResize::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys may carry the keypad modifier, on macOS even those off the keypad, and must still
    // count as unmodified.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (drag_ && event->key() == Qt::Key_Escape) {
        event->accept();
        Escape();
        return;
    }
    if (!drag_ && !InputPaused() && modifiers == Qt::NoModifier
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        event->accept();
        double start = 0;
        ExceptionFence::Run(context_, this, [this, &start] { start = start_(); });
        // A key step commits at once, without a drag or a preview. From 65 with a minimum of 60,
        // Left gives 55, raised to 60.
        Commit(std::max(minimum_, start + (event->key() == Qt::Key_Left ? -KeyStep : KeyStep)));
        return;
    }
    QWidget::keyPressEvent(event);
}

}
