// Children in rows from left to right, a new row begun where the next child would pass the width.
#pragma once

#include "toolkit/layouts/PlacedLayout.h"

#include <optional>
#include <variant>
#include <vector>

namespace Tamsel {

class WrapLayout final : public PlacedLayout<std::monostate> {
public:
    explicit WrapLayout(QWidget* parent = nullptr);

    // Between neighbours in a row, and between rows.
    void SetItemSpacing(int spacing);
    void SetLineSpacing(int spacing);

    void Add(QWidget* widget, ChildPlacement placement = {});

    bool hasHeightForWidth() const override;
    void setGeometry(const QRect& rect) override;

private:
    // All children in one row.
    QSize Desired() const override;
    // The widest and the tallest child's minimum: every child on a row of its own.
    QSize Least() const override;
    int HeightFor(int width) const override;

    struct Slot {
        const Child* Of;
        int Width;
    };
    struct Line {
        std::vector<Slot> Slots;
        int Height = 0;
    };

    // Each child as wide as it desires, but never wider than the width (nor below its minimum);
    // without a width, one row.
    std::vector<Line> Lines(std::optional<int> width) const;
    QSize Extent(const std::vector<Line>& lines) const;

    int itemSpacing_ = 0;
    int lineSpacing_ = 0;
};

}
