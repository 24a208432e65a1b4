// The chips of the inspector's "Данные" row: their colours by theme and state, the box and the
// 11 × 11 icon they are made of.
#pragma once

#include "toolkit/kit/RoundedBox.h"

#include <QBrush>
#include <QWidget>

#include <string>

namespace Tamsel {

class UiContext;

// A chip is missing when its column field has no column in the label's table.
QBrush TagBack(UiContext& context, bool missing);
QBrush TagInk(UiContext& context, bool missing);

// The chip's rounded box; it takes its background again each time it is shown, so that a
// changed theme shows.
class TagBox final : public RoundedBox {
public:
    TagBox(UiContext& context, bool missing);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Paint();

    UiContext& context_;
    bool missing_;
};

// One vector icon drawn 11 × 11 in the chip's ink.
class TagIcon final : public QWidget {
public:
    TagIcon(UiContext& context, std::string icon, bool missing);
    const std::string& Icon() const noexcept { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UiContext& context_;
    std::string icon_;
    bool missing_;
};

}
