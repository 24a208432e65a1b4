// The edge of a frameless window: a one-pixel line round it in the look's border colour, where the
// window manager's frame would have drawn one. Without it a dark dialog over a dark window has no
// visible edge.
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <string>

namespace Tamsel {

class UiContext;
struct UiDescriptor;

// A child of the window above all its content that takes no input and paints only the line.
// UI thread only; whatever the colour reads must outlive the window.
class WindowEdge final : public QWidget {
    Q_OBJECT
public:
    // The colour for an active window (true) or an inactive one.
    using Colour = std::function<QColor(bool active)>;

    // The window's edge; a later call keeps the first one's colour.
    static WindowEdge& Attach(QWidget& window, Colour colour);
    // The edge in the border colour the style engine resolves for W".window.edge" (normal, or
    // inactive while the window is not active).
    static WindowEdge& Attach(UiContext& context, QWidget& window);
    // None when the window has no edge.
    static WindowEdge* Of(const QWidget& window);

    static UiDescriptor Describe(const std::string& windowId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    WindowEdge(QWidget& window, Colour colour);

    // Round the whole window, above the content, and not on a maximised or full-screen one.
    void Follow();

    QWidget& window_;
    Colour colour_;
};

}
