// The clickable row of the program's lists: a rounded box that paints its hover and selected
// backgrounds from the theme's design tokens and runs its action on a completed click.
#pragma once

#include "toolkit/kit/RoundedBox.h"

#include <functional>
#include <optional>

namespace Tamsel {

class UiContext;

// UI thread only; the context and its style service must outlive the row.
class HoverRow : public RoundedBox {
    Q_OBJECT

public:
    static constexpr double DefaultRadius = 4;

    // Without an action the row only shows hover and selection. An outlined row draws its "Line"
    // border also when not selected; the 1-pixel border lies over the padding, so content never moves.
    HoverRow(UiContext& context, std::function<void()> action, bool selected, bool outlined,
        std::optional<double> radius = std::nullopt);

    bool Selected() const noexcept { return selected_; }
    // Repaints at once.
    void SetSelected(bool selected);
    bool Outlined() const noexcept { return outlined_; }
    bool PointerOver() const noexcept { return pointerOver_; }
    bool HasAction() const noexcept { return static_cast<bool>(action_); }

    // Applies the backgrounds and the border for the current state and theme.
    void Paint();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    UiContext& context_;
    std::function<void()> action_;
    bool selected_;
    const bool outlined_;
    QColor border_;
    bool pointerOver_ = false;
    // A single left press started on the row and waits for its release.
    bool pressed_ = false;
};

}
