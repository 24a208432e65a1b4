// The overlay layer: following the host, staying on top and taking the pointer only over its children.
#include "toolkit/layouts/OverlayLayer.h"

#include <QChildEvent>
#include <QEvent>

namespace Tamsel {

OverlayLayer::OverlayLayer(QWidget& host)
    : QWidget(&host)
    , host_(host)
{
    setGeometry(host.rect());
    host.installEventFilter(this);
    for (QObject* sibling : host.children()) {
        Watch(*sibling);
    }
    Reshape();
    raise();
    show();
}

QRegion OverlayLayer::InputShape() const
{
    QRegion shape;
    for (const QObject* object : children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (!child || child->isWindow() || child->isHidden()) {
            continue;
        }
        const QRegion own = child->mask().isEmpty() ? QRegion(child->rect()) : child->mask();
        shape += own.translated(child->pos());
    }
    return shape;
}

void OverlayLayer::Reshape()
{
    const QRegion shape = InputShape();
    // An empty mask would be no mask at all, the whole layer taking the pointer.
    setAttribute(Qt::WA_TransparentForMouseEvents, shape.isEmpty());
    if (shape.isEmpty()) {
        clearMask();
    } else {
        setMask(shape);
    }
}

void OverlayLayer::Watch(QObject& sibling)
{
    if (&sibling != this && sibling.isWidgetType()) {
        sibling.installEventFilter(this);
    }
}

bool OverlayLayer::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
            child->installEventFilter(this);
        }
        break;
    case QEvent::ChildRemoved:
    case QEvent::LayoutRequest:
        // A child's shape may change without a move: it asks for layout (updateGeometry).
        Reshape();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &host_) {
        if (event->type() == QEvent::Resize) {
            setGeometry(host_.rect());
        } else if (event->type() == QEvent::ChildAdded) {
            Watch(*static_cast<QChildEvent*>(event)->child());
            raise();
        }
    } else if (watched->parent() == this) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            Reshape();
            break;
        default:
            break;
        }
    } else if (watched->parent() == &host_ && event->type() == QEvent::ZOrderChange
        && !static_cast<QWidget*>(watched)->testAttribute(Qt::WA_TransparentForMouseEvents)) {
        // What never takes the pointer (a tooltip) may show above the layer.
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

}
