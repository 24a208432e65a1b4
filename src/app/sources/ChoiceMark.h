// The round (one of several) or square (any of several) check mark of the program's selectable
// lists, 15 × 15, drawn from the theme's design tokens and repainted when the theme changes.
#pragma once

#include <QWidget>

namespace Tamsel {

class UiContext;

// UI thread only; the context and its style service outlive the mark.
class ChoiceMark final : public QWidget {
public:
    static constexpr int Size = 15;

    ChoiceMark(UiContext& context, bool round, bool checked);

    bool Round() const noexcept { return round_; }
    bool Checked() const noexcept { return checked_; }
    // Repaints when the flag changed.
    void SetChecked(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UiContext& context_;
    const bool round_;
    bool checked_;
};

}
