// Screens a test lays out itself: a window is on the screen that holds its outer top-left corner,
// else on the first (primary) screen, and its positions are its Qt positions taken as pixels.
#pragma once

#include "toolkit/windows/placement/WindowScreens.h"

#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

class FakeWindowScreens final : public Tamsel::WindowScreens {
public:
    explicit FakeWindowScreens(std::vector<Tamsel::WindowScreen> screens)
        : screens_(std::move(screens))
    {
    }

    std::optional<Tamsel::WindowScreen> ScreenOf(const QWidget& window) const override
    {
        if (screens_.empty()) {
            return std::nullopt;
        }
        const auto holding = std::find_if(screens_.begin(), screens_.end(),
            [&window](const Tamsel::WindowScreen& screen) { return screen.Bounds.contains(window.pos()); });
        return holding == screens_.end() ? screens_.front() : *holding;
    }
    QPoint Position(const QWidget& window) const override { return window.pos(); }
    void Move(QWidget& window, QPoint pixels) const override { window.move(pixels); }

    // Replaces the screens and tells the windows, as a display change would.
    void Set(std::vector<Tamsel::WindowScreen> screens)
    {
        screens_ = std::move(screens);
        Changed.Raise();
    }

    // A screen whose work area leaves a taskbar of 40 pixels at the bottom.
    static Tamsel::WindowScreen Screen(QRect bounds, double scaling = 1)
    {
        return {.Bounds = bounds, .WorkArea = bounds.adjusted(0, 0, 0, -40), .Scaling = scaling};
    }

private:
    std::vector<Tamsel::WindowScreen> screens_;
};
