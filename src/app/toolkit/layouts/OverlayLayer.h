// A layer laid over a host widget for controls placed freely above its content (an editor over the
// canvas): it covers the host, stays above the host's other children and lets the pointer through
// everywhere outside its own children.
#pragma once

#include <QWidget>

namespace Tamsel {

// Children are placed by their callers (setGeometry in the host's coordinates, which are the
// layer's) and take input as usual; a child's mask limits its share of the pointer (a child that
// changes its mask alone calls updateGeometry). Pointer input elsewhere reaches what lies below the
// layer. The layer keeps to the host's size and is raised again whenever a child is added to the
// host or one of the host's children that take the pointer is raised; one that never takes it (a
// tooltip) may stay above. UI thread only.
class OverlayLayer final : public QWidget {
public:
    // A child of the host, shown.
    explicit OverlayLayer(QWidget& host);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the layer takes the pointer: its shown children, each within its mask.
    QRegion InputShape() const;
    void Watch(QObject& sibling);
    // Follows the children's places and shapes.
    void Reshape();

    QWidget& host_;
};

}
