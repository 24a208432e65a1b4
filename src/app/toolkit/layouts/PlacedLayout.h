// The child list every measure/arrange layout of the toolkit keeps (each child's item, where the
// layout puts it: a grid cell, a dock side, nothing, and its placement inside that slot) and the
// measures it remembers until the layout is invalidated.
#pragma once

#include "toolkit/layouts/ChildPlacement.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Tamsel {

template <typename Where> class PlacedLayout : public QLayout {
public:
    struct Child {
        std::unique_ptr<QLayoutItem> Item;
        Where At;
        ChildPlacement Placement;
    };

    // No margins of the style's own: each child carries its margins in its placement.
    explicit PlacedLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

    // A child added by Qt's own calls (addWidget) sits at the default place, stretched.
    void addItem(QLayoutItem* item) override
    {
        children_.push_back({std::unique_ptr<QLayoutItem>(item), Where{}, ChildPlacement{}});
        invalidate();
    }

    int count() const override { return static_cast<int>(children_.size()); }

    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < count() ? children_[static_cast<std::size_t>(index)].Item.get() : nullptr;
    }

    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= count()) {
            return nullptr;
        }
        const auto child = children_.begin() + index;
        QLayoutItem* item = child->Item.release();
        children_.erase(child);
        invalidate();
        return item;
    }

    // Nested layouts are asked for their measures many times a pass, so each is worked out once
    // until a child or a setting changes (Qt invalidates the layout for both).
    QSize sizeHint() const final
    {
        if (!desired_) {
            desired_ = Desired() + AroundContents();
        }
        return *desired_;
    }

    QSize minimumSize() const final
    {
        if (!least_) {
            least_ = Least() + AroundContents();
        }
        return *least_;
    }

    bool hasHeightForWidth() const override
    {
        return std::any_of(children_.begin(), children_.end(),
            [](const Child& child) { return !child.Item->isEmpty() && child.Item->hasHeightForWidth(); });
    }

    int heightForWidth(int width) const final
    {
        const auto known = std::find_if(heights_.begin(), heights_.end(),
            [width](const std::optional<KnownHeight>& height) { return height && height->Width == width; });
        if (known != heights_.end()) {
            return (*known)->Height;
        }
        const int height = HeightFor(width - AroundContents().width()) + AroundContents().height();
        heights_[nextHeight_] = KnownHeight{width, height};
        nextHeight_ = (nextHeight_ + 1) % heights_.size();
        return height;
    }

    // Gives a child new margins and alignment, keeping its place; nothing for a widget that is not a
    // child.
    void SetPlacement(const QWidget* widget, ChildPlacement placement)
    {
        const auto child = std::find_if(children_.begin(), children_.end(),
            [widget](const Child& candidate) { return candidate.Item->widget() == widget; });
        if (child != children_.end()) {
            child->Placement = placement;
            invalidate();
        }
    }

    void invalidate() override
    {
        desired_.reset();
        least_.reset();
        heights_.fill(std::nullopt);
        QLayout::invalidate();
    }

protected:
    // The contents' measures, without the layout's own margins.
    virtual QSize Desired() const = 0;
    virtual QSize Least() const = 0;
    virtual int HeightFor(int width) const = 0;

    void AddChild(QWidget* widget, Where at, ChildPlacement placement)
    {
        addChildWidget(widget);
        children_.push_back({std::make_unique<QWidgetItem>(widget), std::move(at), placement});
        invalidate();
    }

    const std::vector<Child>& Children() const { return children_; }

    // Moves a child to another place; nothing for a widget that is not a child.
    void MoveChild(const QWidget* widget, Where at)
    {
        const auto child = std::find_if(children_.begin(), children_.end(),
            [widget](const Child& candidate) { return candidate.Item->widget() == widget; });
        if (child != children_.end()) {
            child->At = std::move(at);
            invalidate();
        }
    }

private:
    struct KnownHeight {
        int Width;
        int Height;
    };

    QSize AroundContents() const
    {
        const QMargins margins = contentsMargins();
        return {margins.left() + margins.right(), margins.top() + margins.bottom()};
    }

    std::vector<Child> children_;
    mutable std::optional<QSize> desired_;
    mutable std::optional<QSize> least_;
    // A pass asks a few widths at most: a cell's measured and arranged widths.
    mutable std::array<std::optional<KnownHeight>, 4> heights_;
    mutable std::size_t nextHeight_ = 0;
};

}
