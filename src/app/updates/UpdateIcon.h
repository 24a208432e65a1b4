// The small round indicator in the main window's top bar that shows the update state: a download
// arrow on green, an exclamation mark on orange for a failure, and a ring while downloading.
#pragma once

#include <QWidget>

#include <functional>

namespace Tamsel {

class UiContext;

// UI thread only; the context (with its style service) must outlive it.
class UpdateIcon final : public QWidget {
public:
    static constexpr int Side = 28;

    // 28 × 28 with the hand cursor, hidden until shown; redrawn at every change of the theme.
    explicit UpdateIcon(UiContext& context, QWidget* parent = nullptr);

    // Runs at a press of the left button.
    std::function<void()> Pressed;

    bool Hovered() const noexcept { return hovered_; }
    bool Warning() const noexcept { return warning_; }
    bool PopoverOpen() const noexcept { return popoverOpen_; }
    bool ProgressShown() const noexcept { return progressShown_; }
    double Fraction() const noexcept { return fraction_; }

    // Each redraws.
    void SetWarning(bool warning);
    void SetPopoverOpen(bool open);
    // The ring, filled clockwise from the top by the fraction (held to 0..1).
    void SetProgress(bool shown, double fraction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A hidden indicator gets no leave event: it shows again unhovered.
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    UiContext& context_;
    bool hovered_ = false;
    bool warning_ = false;
    bool popoverOpen_ = false;
    bool progressShown_ = false;
    double fraction_ = 0;
};

}
