// A transparent layer that the label canvas draws its rulers on, redrawn when the canvas says so.
#pragma once

#include "toolkit/context/UiEvent.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace Tamsel {

class RulerCanvas;
class UiContext;

// Takes no pointer input: presses reach what lies under it. While it listens, a frame change
// redraws it once at the next render pass however many arrive before, and a frame move redraws it
// at once. A canvas that goes first is let go of. UI thread only; the context must outlive it.
class RulerLayer : public QWidget {
public:
    void Refresh();
    void RefreshNow();

protected:
    RulerLayer(UiContext& context, QWidget* parent);
    ~RulerLayer() override;

    // Whether a redraw would draw anything.
    virtual bool Drawable() const = 0;
    virtual void Render(QPainter& painter) = 0;

    void Listen(RulerCanvas& canvas);
    void StopListening();
    // The canvas listened to while it still exists, else none.
    RulerCanvas* Listened() const;

    void paintEvent(QPaintEvent* event) override;

private:
    UiContext& context_;
    RulerCanvas* listened_ = nullptr;
    std::weak_ptr<const bool> listenedAlive_;
    std::optional<UiEvent<>::Token> changed_;
    std::optional<UiEvent<>::Token> moved_;
    bool pending_ = false;
    // A redraw asked of Qt and not painted yet: the canvas's frame change it causes is drawn by it.
    bool redrawAsked_ = false;
};

}
