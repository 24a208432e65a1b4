/*
 * Turns scrolling and the layout events of the scroller, its viewport and its content into one
 * posted Check. Check compares every tile with the viewport and calls changed only for those whose
 * state flipped.
 */
#include "pictures/TilesInView.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace Tamsel {

TilesInView::TilesInView(QScrollArea& scroll, std::vector<QWidget*> tiles, std::function<void(std::size_t, bool)> changed)
    : QObject(&scroll)
    , scroll_(scroll)
    , tiles_(tiles.begin(), tiles.end())
    , inView_(tiles.size(), false)
    , changed_(std::move(changed))
{
    for (QScrollBar* bar : {scroll.verticalScrollBar(), scroll.horizontalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this] { Later(); });
    }
    scroll.installEventFilter(this);
    scroll.viewport()->installEventFilter(this);
    // The content is looked up once, so it must be set on the scroller before this object is made.
    if (QWidget* content = scroll.widget()) {
        content->installEventFilter(this);
    }
}

bool TilesInView::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        Later();
        break;
    default:
        break;
    }
    return false;
}

void TilesInView::Later()
{
    if (checkPosted_) {
        return;
    }
    checkPosted_ = true;
    QMetaObject::invokeMethod(this, [this] { Check(); }, Qt::QueuedConnection);
}

void TilesInView::Check()
{
    // Cleared before the callbacks, so that a layout change they cause can post another check.
    checkPosted_ = false;
    QWidget* viewport = scroll_.viewport();
    const bool shown = scroll_.isVisible();
    for (std::size_t index = 0; index < tiles_.size(); ++index) {
        QWidget* tile = tiles_[index];
        bool now = false;
        // A deleted tile reads as null and counts as out of view; the indexes of the others do not
        // move.
        if (shown && tile && tile->isVisible()) {
            const QRect place(tile->mapTo(viewport, QPoint()), tile->size());
            now = !place.intersected(viewport->rect()).isEmpty();
        }
        if (now != inView_[index]) {
            inView_[index] = now;
            changed_(index, now);
        }
    }
}

}
