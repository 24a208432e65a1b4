// The column-resize grip of a list's header.
#include "toolkit/rows/DataColumnResize.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/input/PointerCapture.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace Tamsel {

namespace {

constexpr double KeyStep = 10;

}

DataColumnResize::DataColumnResize(UiContext& context, const std::string& id, Start start, Value preview,
    double minimum, std::function<void()> pressOverride, Value commit)
    : context_(context)
    , binding_(context.Styles(), this,
          UiContext::Describe(id, "Изменить ширину столбца", "separator", "", std::nullopt, false, true, false),
          [this] { update(); })
    , start_(std::move(start))
    , preview_(std::move(preview))
    , minimum_(minimum)
    , pressOverride_(std::move(pressOverride))
    , commit_(std::move(commit))
{
    setFixedSize(8, 28);
    setCursor(Qt::SizeHorCursor);
    setFocusPolicy(Qt::StrongFocus);
}

DataColumnResize::~DataColumnResize()
{
    if (PointerCapture::Captured() == this) {
        drag_.reset();
        PointerCapture::Release();
    }
}

void DataColumnResize::Commit(double value)
{
    ExceptionFence::Run(context_, this, [this, value] { (commit_ ? commit_ : preview_)(value); });
}

void DataColumnResize::Cancel()
{
    if (!drag_) {
        return;
    }
    const Drag drag = *drag_;
    drag_.reset();
    if (PointerCapture::Captured() == this) {
        PointerCapture::Release();
    }
    if (drag.Delta != 0) {
        ExceptionFence::Run(context_, this, [this, &drag] { preview_(drag.StartValue); });
    }
}

bool DataColumnResize::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        Cancel();
    }
    return QWidget::event(event);
}

void DataColumnResize::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || drag_ || context_.Styles().PickerRunning()) {
        event->ignore();
        return;
    }
    event->accept();
    if (pressOverride_) {
        ExceptionFence::Run(context_, this, pressOverride_);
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
    drag_.reset();
    PointerCapture::Release();
    Commit(value);
}

void DataColumnResize::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (drag_ && event->key() == Qt::Key_Escape) {
        event->accept();
        Cancel();
        return;
    }
    if (!drag_ && modifiers == Qt::NoModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        event->accept();
        double start = 0;
        ExceptionFence::Run(context_, this, [this, &start] { start = start_(); });
        Commit(std::max(minimum_, start + (event->key() == Qt::Key_Left ? -KeyStep : KeyStep)));
        return;
    }
    QWidget::keyPressEvent(event);
}

}
