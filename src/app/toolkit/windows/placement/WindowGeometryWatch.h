// What follows one window whose geometry is kept: it fits the window to its screen when it opens
// and when screens change, and saves its placement 250 ms after the last move or resize and when
// it closes.
#pragma once

#include "toolkit/context/UiEvent.h"
#include "toolkit/context/UiTimer.h"
#include "toolkit/windows/placement/WindowPlacement.h"

#include <QObject>
#include <QRect>

#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class WindowGeometryStore;

// A child of its window, so it ends with it; the store ends the watches it still has when it ends.
class WindowGeometryWatch final : public QObject {
public:
    WindowGeometryWatch(WindowGeometryStore& store, QWidget& window, std::string windowId);
    WindowGeometryWatch(const WindowGeometryWatch&) = delete;
    WindowGeometryWatch& operator=(const WindowGeometryWatch&) = delete;
    ~WindowGeometryWatch() override;

    // Writes at once what is waiting for its timer.
    void SavePending();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Opened();
    void Moved();
    void ScreensChanged();
    void Closed();

    // Opened, not fitting and not closed: the window's own changes count.
    bool Following() const noexcept { return opened_ && !fitting_ && !closed_; }
    bool Normal() const;
    void Capture();
    void Schedule();
    void Save();
    void Fit(bool savedSize);
    void Warning(const std::optional<std::string>& failure);

    void WatchScreens();
    void UnwatchScreens() noexcept;

    WindowGeometryStore& store_;
    QWidget& window_;
    const std::string windowId_;
    bool openPosted_ = false;
    bool opened_ = false;
    bool fitting_ = false;
    bool closing_ = false;
    bool closed_ = false;
    std::optional<QRect> screenBounds_;
    UiTimer pendingSave_;
    std::optional<WindowPlacement> captured_;
    double scaling_ = 1;
    std::optional<UiEvent<>::Token> screensToken_;
};

}
