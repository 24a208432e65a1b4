// The child's layout requests stop at the box unless the child asks for other room.
#include "toolkit/layouts/LayoutFence.h"

#include <QEvent>
#include <QResizeEvent>

namespace Tamsel {

LayoutFence::LayoutFence(QWidget* child, QWidget* parent) : QWidget(parent), child_(child)
{
    child->setParent(this);
    setSizePolicy(child->sizePolicy());
    asked_ = Ask();
}

LayoutFence::Asked LayoutFence::Ask() const
{
    if (!child_) {
        return {};
    }
    return {child_->sizeHint(), child_->minimumSizeHint(), child_->hasHeightForWidth() ? child_->heightForWidth(width()) : -1};
}

QSize LayoutFence::sizeHint() const { return child_ ? child_->sizeHint() : QSize(); }

QSize LayoutFence::minimumSizeHint() const { return child_ ? child_->minimumSizeHint() : QSize(); }

bool LayoutFence::hasHeightForWidth() const { return child_ && child_->hasHeightForWidth(); }

int LayoutFence::heightForWidth(int width) const { return child_ ? child_->heightForWidth(width) : -1; }

bool LayoutFence::event(QEvent* event)
{
    // The child's layout, done, asks the box again: the parent hears of it only when it changes
    // what the child asks for at this width.
    if (event->type() == QEvent::LayoutRequest) {
        const Asked now = Ask();
        if (now == asked_) {
            unasked_ = true;
        } else {
            asked_ = now;
            unasked_ = false;
            updateGeometry();
        }
        return true;
    }
    return QWidget::event(event);
}

void LayoutFence::resizeEvent(QResizeEvent* event)
{
    if (child_) {
        child_->setGeometry(rect());
    }
    // The parent may hold the child's heights at other widths from before the last change.
    if (unasked_ && event->size().width() != event->oldSize().width()) {
        unasked_ = false;
        updateGeometry();
    }
    asked_ = Ask();
    QWidget::resizeEvent(event);
}

}
