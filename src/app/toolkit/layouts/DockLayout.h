// Children docked in order against the left, top, right or bottom of the space the earlier ones
// leave; the last child fills what remains unless told not to.
#pragma once

#include "toolkit/layouts/PlacedLayout.h"

#include <optional>

namespace Tamsel {

enum class DockSide { Left, Top, Right, Bottom };

class DockLayout final : public PlacedLayout<DockSide> {
public:
    explicit DockLayout(QWidget* parent = nullptr);

    // On by default.
    void SetLastChildFill(bool fill);

    void Add(QWidget* widget, DockSide side, ChildPlacement placement = {});

    void setGeometry(const QRect& rect) override;

private:
    QSize Desired() const override;
    QSize Least() const override;
    int HeightFor(int width) const override;

    enum class Measure { Desired, Minimum };
    // The contents' size; with a width given, children docked top or bottom are measured at the
    // width the earlier ones leave them.
    QSize Needed(Measure measure, std::optional<int> width) const;

    bool lastChildFill_ = true;
};

}
