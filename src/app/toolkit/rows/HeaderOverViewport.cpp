/*
 * Adds the width a scroll area loses around its viewport to the header's right margin, through an
 * event filter owned by the header that adjusts once when made and again on each viewport resize.
 */
#include "toolkit/rows/HeaderOverViewport.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace Tamsel {

namespace {

class ViewportWatch final : public QObject {
public:
    ViewportWatch(QWidget& header, QAbstractScrollArea& scroll)
        : QObject(&header), header_(&header), scroll_(&scroll), margins_(header.layout()->contentsMargins())
    {
        scroll.viewport()->installEventFilter(this);
        Follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            Follow();
        }
        return false;
    }

private:
    void Follow()
    {
        if (header_.isNull() || scroll_.isNull()) {
            return;
        }
        const int taken = scroll_->width() - scroll_->viewport()->width();
        QMargins margins = margins_;
        // Starts from the margin saved at construction, so repeated resizes don't add up: saved 8,
        // area 300 and viewport 286 give 22, then 8 again once both widths match.
        margins.setRight(margins_.right() + std::max(0, taken));
        if (header_->layout()->contentsMargins() != margins) {
            header_->layout()->setContentsMargins(margins);
        }
    }

    QPointer<QWidget> header_;
    QPointer<QAbstractScrollArea> scroll_;
    QMargins margins_;
};

}

void KeepHeaderOverViewport(QWidget& header, QAbstractScrollArea& scroll)
{
    new ViewportWatch(header, scroll);
}

}
