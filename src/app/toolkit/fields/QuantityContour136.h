// The rounded outline round a number field and its pair of stepper buttons (a quantity stepper),
// with the divider lines between the field and the buttons and between the two buttons.
#pragma once

#include "toolkit/context/UiEvent.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace Tamsel {

class GridLayout;
class UButton;
class UField;
class UPanel;
class UiContext;

// The field sits in the first column (48), the buttons stacked in the second (21). The field draws
// no border of its own: the contour draws one round both, over everything, and a backing under
// everything, both in the field's colours resolved at every paint. UI thread only; the context and
// its style engine must outlive the contour.
class QuantityContour136 final : public QWidget {
public:
    // Takes the field over and marks it contained.
    QuantityContour136(UiContext& context, UField& field, QWidget* parent = nullptr);
    ~QuantityContour136() override;

    // Takes the buttons over, stacked top to bottom, without outline or focus ring of their own;
    // then the dividers and the contour go above them. Call once.
    void Complete(const std::vector<UButton*>& buttons);
    // Redraws the backing and the contour.
    void Repaint();

    UField& Field() const noexcept { return field_; }
    UPanel& VerticalDivider() const noexcept { return *vertical_; }
    UPanel& HorizontalDivider() const noexcept { return *horizontal_; }
    const std::vector<UButton*>& Buttons() const noexcept { return buttons_; }
    GridLayout& Grid() const noexcept { return *grid_; }
    // The layer under everything that draws the backing, and the one above everything that draws the contour.
    QWidget& BackingLayer() const noexcept;
    QWidget& ContourLayer() const noexcept;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Layer;

    // The fill inside the outline, and the outline with the focus stroke of a focused button.
    void DrawBacking(QPainter& painter, const QRectF& bounds) const;
    void DrawContour(QPainter& painter, const QRectF& bounds) const;
    // After the grid has placed the children: the divider's height and the buttons' clips.
    void FitParts();
    void FollowStyles();
    void DropStyles();

    UiContext& context_;
    UField& field_;
    GridLayout* grid_ = nullptr;
    Layer* backing_ = nullptr;
    Layer* contour_ = nullptr;
    UPanel* vertical_ = nullptr;
    UPanel* horizontal_ = nullptr;
    QWidget* pair_ = nullptr;
    std::vector<UButton*> buttons_;
    std::weak_ptr<const bool> stylesLifetime_;
    std::optional<UiEvent<>::Token> paintApplied_;
};

}
