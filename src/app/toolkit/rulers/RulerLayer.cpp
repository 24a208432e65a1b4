// The shared redrawing of the ruler layers.
#include "toolkit/rulers/RulerLayer.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/rulers/RulerCanvas.h"

#include <QPainter>

namespace Tamsel {

RulerLayer::RulerLayer(UiContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

RulerLayer::~RulerLayer() { StopListening(); }

void RulerLayer::Listen(RulerCanvas& canvas)
{
    StopListening();
    listened_ = &canvas;
    listenedAlive_ = canvas.Lifetime();
    changed_ = canvas.RulerFrameChanged.Subscribe([this] {
        // The canvas beneath paints again when this layer redraws, and says so; this layer draws
        // after it in that same pass, so asking once more would repaint both without end.
        if (!redrawAsked_) {
            Refresh();
        }
    });
    moved_ = canvas.RulerFrameMoved.Subscribe([this] { RefreshNow(); });
}

void RulerLayer::StopListening()
{
    if (RulerCanvas* canvas = Listened()) {
        canvas->RulerFrameChanged.Unsubscribe(*changed_);
        canvas->RulerFrameMoved.Unsubscribe(*moved_);
    }
    listened_ = nullptr;
}

RulerCanvas* RulerLayer::Listened() const { return listenedAlive_.expired() ? nullptr : listened_; }

void RulerLayer::Refresh()
{
    if (pending_) {
        return;
    }
    pending_ = true;
    context_.Styles().Dispatcher().Post(UiPriority::Render, context_, this, [this] {
        pending_ = false;
        if (Drawable()) {
            redrawAsked_ = true;
            update();
        }
    });
}

void RulerLayer::RefreshNow()
{
    if (Drawable()) {
        repaint();
    }
}

void RulerLayer::paintEvent(QPaintEvent*)
{
    redrawAsked_ = false;
    ExceptionFence::Run(context_, this, [this] {
        QPainter painter(this);
        painter.setClipRect(rect());
        Render(painter);
    });
}

}
