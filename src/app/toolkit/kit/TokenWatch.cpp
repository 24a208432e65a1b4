// Subscription of a token control to the appearance context while it is attached.
#include "toolkit/kit/TokenWatch.h"

#include "appearance/styles/InterfaceStyles.h"

#include <QEvent>
#include <QWidget>

namespace Tamsel {

TokenWatch::TokenWatch(InterfaceStyles& styles, QWidget& control, std::function<void()> refresh)
    : QObject(&control)
    , styles_(styles)
    , refresh_(std::move(refresh))
{
    control.installEventFilter(this);
    if (control.isVisible()) {
        Attach();
    }
}

TokenWatch::~TokenWatch() { Detach(); }

bool TokenWatch::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        Attach();
    } else if (event->type() == QEvent::Hide) {
        Detach();
    }
    return false;
}

void TokenWatch::Attach()
{
    if (!token_) {
        token_ = styles_.ContextChanged.Subscribe([this] { refresh_(); });
    }
    // The theme may have changed while the control was away.
    refresh_();
}

void TokenWatch::Detach()
{
    if (token_) {
        styles_.ContextChanged.Unsubscribe(*token_);
        token_.reset();
    }
}

}
