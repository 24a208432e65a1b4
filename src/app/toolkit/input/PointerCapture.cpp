// Pointer capture over Qt's mouse grab.
#include "toolkit/input/PointerCapture.h"

#include "toolkit/context/ExceptionFence.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace Tamsel {

PointerCapture::PointerCapture(QObject* application)
    : QObject(application)
{
}

PointerCapture& PointerCapture::Instance()
{
    QCoreApplication* application = QCoreApplication::instance();
    auto* capture = application->findChild<PointerCapture*>(QString(), Qt::FindDirectChildrenOnly);
    return capture ? *capture : *new PointerCapture(application);
}

void PointerCapture::Capture(UiContext& context, QWidget& widget, LostNotice lost)
{
    PointerCapture& capture = Instance();
    capture.End();
    widget.grabMouse();
    capture.context_ = &context;
    capture.widget_ = &widget;
    capture.lost_ = std::move(lost);
    // Hide, deactivation and focus loss reach the widget itself: Qt passes them on to the children.
    widget.installEventFilter(&capture);
    capture.destroyedWatch_ = connect(&widget, &QObject::destroyed, &capture, [&capture] {
        // Qt releases the grab of a destroyed widget itself; it must not be touched here.
        capture.widget_ = nullptr;
        capture.End();
    });
}

void PointerCapture::Release()
{
    Instance().End();
}

QWidget* PointerCapture::Captured()
{
    return Instance().widget_;
}

bool PointerCapture::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_) {
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
        case QEvent::FocusOut:
            End();
            break;
        default:
            break;
        }
    }
    return false;
}

void PointerCapture::End()
{
    if (!context_) {
        return;
    }
    // Forgotten before the notice, which may capture again.
    UiContext& context = *std::exchange(context_, nullptr);
    QWidget* widget = std::exchange(widget_, nullptr);
    const LostNotice lost = std::exchange(lost_, {});
    disconnect(destroyedWatch_);
    if (widget) {
        widget->removeEventFilter(this);
        if (QWidget::mouseGrabber() == widget) {
            widget->releaseMouse();
        }
    }
    if (lost) {
        ExceptionFence::Run(context, widget, lost);
    }
}

}
