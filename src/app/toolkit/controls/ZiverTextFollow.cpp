/*
 * Passes a label's text to a callback at construction, and again when the host gets a layout
 * request and the text differs from the one last shown.
 */
#include "toolkit/controls/ZiverTextFollow.h"

#include "toolkit/controls/UZiver.h"

#include <QEvent>
#include <QWidget>

namespace Tamsel {

ZiverTextFollow::ZiverTextFollow(QWidget* host, UZiver* label, std::function<void(const QString& text)> show)
    : QObject(host), label_(label), show_(std::move(show))
{
    Show();
    host->installEventFilter(this);
}

bool ZiverTextFollow::eventFilter(QObject*, QEvent* event)
{
    // Layout requests come for many reasons, including changes the callback itself makes; the
    // comparison keeps those from calling it again.
    if (event->type() == QEvent::LayoutRequest && label_->Text() != shown_) {
        Show();
    }
    return false;
}

void ZiverTextFollow::Show()
{
    shown_ = label_->Text();
    show_(shown_);
}

}
