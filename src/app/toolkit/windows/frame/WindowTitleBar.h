// Makes a control the title area of a frameless window: dragging it moves the window, a double
// click on it maximises or restores the window where that is allowed.
#pragma once

#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>

class QWidget;

namespace Tamsel {

class UiContext;
class WindowResizeEdges;

// Owned by the control. UI thread only; the context must outlive the control.
class WindowTitleBar final : public QObject {
    Q_OBJECT
public:
    // The window loses the system frame (it keeps its edges through WindowResizeEdges and its line
    // round it through WindowEdge); a single
    // left press on the control, or one that bubbles up to it, is handled and a drag from it
    // beyond the drag distance starts the platform's move. Other presses are left alone, but a
    // left double click maximises or restores a window that may maximise.
    static WindowTitleBar& Attach(UiContext& context, QWidget& window, QWidget& control, int height);

    int Height() const noexcept { return height_; }
    WindowResizeEdges& Edges() const noexcept { return edges_; }

    // The platform's move of the window; false where it has none. Tests put their own in.
    std::function<bool()> StartMove;

private:
    WindowTitleBar(UiContext& context, QWidget& window, QWidget& control, int height);

    void Pressed(QEvent& event, bool& handled);
    void Moved(QEvent& event);

    QWidget& window_;
    int height_;
    WindowResizeEdges& edges_;
    // Where a single left press began, in global coordinates, until it moves the window or ends.
    std::optional<QPointF> armedAt_;
};

}
