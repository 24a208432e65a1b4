// The resize edges of a frameless window: a left press near an edge or corner starts the
// platform's resize there, and the pointer shows the resize cursor over them.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

namespace Tamsel {

class UiContext;

// Ahead of every control of the window (the preview phase), so an edge wins over the title bar
// and the content beneath it. Owned by the window. UI thread only; the context must outlive it.
class WindowResizeEdges final : public QObject {
    Q_OBJECT
public:
    // Pixels inside the window that resize; a corner reaches further along its two edges.
    static constexpr int Band = 4;
    static constexpr int CornerReach = 12;

    // The window's one; made at the first call.
    static WindowResizeEdges& Attach(UiContext& context, QWidget& window);

    // The edges a press at the point (window coordinates) resizes; none inside, and none at all
    // for a window that is not resizable, or is maximised or full screen.
    static Qt::Edges At(const QWidget& window, QPoint point);

    // The platform's resize of the window from the edges; false where it has none. Tests put their
    // own in.
    std::function<bool(Qt::Edges)> StartResize;

    ~WindowResizeEdges() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowResizeEdges(UiContext& context, QWidget& window);

    void Pressed(QEvent& event, bool& handled);
    // The resize cursor over an edge, the control's own elsewhere.
    void ShowCursor(Qt::Edges edges);

    QWidget& window_;
    // The edges whose cursor is shown; none when the override is off.
    Qt::Edges cursorEdges_;
};

}
