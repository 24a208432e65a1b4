// The styled splitter of a grid: dragged, it resizes the column (or row) before it and the one after
// it, each within what its panels allow.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "toolkit/context/UiEvent.h"
#include "toolkit/layouts/GridLength.h"

#include <QBrush>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class GridLayout;
class UiContext;

// Sits in its own column (or row) of a GridLayout. The whole splitter takes the pointer; only a
// 1-pixel line across its middle is drawn. Two star tracks stay stars (every star of the grid then
// weighs its arranged size), else the one that is not a star becomes fixed. UI thread only; the
// context must outlive it.
class UResize final : public QWidget, public IUiBound {
    Q_OBJECT

public:
    // Direction 1 resizes columns (a panel's width); any other rows.
    UResize(UiContext& context, const std::string& id, int direction, QWidget* parent = nullptr);
    ~UResize() override;

    UiBinding& Binding() override { return binding_; }

    bool ResizesColumns() const noexcept { return columns_; }
    bool ShowLine() const noexcept { return showLine_; }
    void SetShowLine(bool show);
    // The middle line in the current size.
    QRect LineRect() const;
    QBrush LineBrush() const;

    // Raised when a drag ends with the left button's release, after the last resize it made.
    UiEvent<> Released;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The tracks a drag moves between, as they were at its start.
    struct Drag {
        QPointer<GridLayout> Grid;
        int Before = 0;
        int After = 0;
        std::vector<GridLength> Tracks;
        std::vector<int> Sizes;
        QPoint Start;
    };

    bool BeginDrag(QPoint global);
    void Follow(QPoint global);

    UiContext& context_;
    bool columns_;
    UiBinding binding_;
    bool showLine_ = true;
    std::optional<Drag> drag_;
};

}
