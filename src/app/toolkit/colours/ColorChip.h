// A swatch that shows one colour and, given an action, is clicked like a button; and the row of the
// ten named preset colours.
#pragma once

#include "toolkit/colours/ColorFractions.h"

#include <QWidget>

#include <functional>
#include <string>

namespace Tamsel {

// UI thread only. A chip without an action is only a picture: it takes no focus and no input.
class ColorChip final : public QWidget {
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using PickAction = std::function<void(const ColorFractions&)>;

    // The tooltip and the accessible name are the label in the interface language.
    ColorChip(const std::string& label, ColorFractions color, Action action = {}, QWidget* parent = nullptr);

    // One chip per preset colour in a row of equal columns; a chip's click picks its colour.
    static QWidget* Presets(PickAction pick, QWidget* parent = nullptr);

    const ColorFractions& Color() const noexcept { return color_; }
    bool Clickable() const noexcept { return static_cast<bool>(action_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    ColorFractions color_;
    Action action_;
};

}
