// Side panels of a window that stand in the columns of one grid while the window is wide, and turn
// into one panel at a time under a strip of tabs when it is narrow.
#pragma once

#include "toolkit/context/UiEvent.h"
#include "toolkit/context/UiTimer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class DensityManager;
class GridLayout;
class UButton;
class UiContext;

// One per window, made before the window opens; owned by the window. UI thread only.
class AdaptiveRegions final : public QObject {
public:
    // The host is a widget laid out by a GridLayout, with no parent yet, whose columns hold the
    // panels; it becomes row 1 of Frame, under the tab strip, and Frame is the caller's to place in
    // the window. One caption per panel; the wide column layout in the grid's text notation.
    // The window's id (UiContext::WindowId) decides the width threshold and the tab ids; the
    // debounce runs on the context's dispatcher. The density manager (none: ordinary density, never
    // busy) tells the window's level, large hit areas and when it is busy, and must outlive the window.
    AdaptiveRegions(UiContext& context, QWidget& window, QWidget& host, std::vector<QWidget*> panels,
        const std::vector<QString>& captions, std::string wideColumns, DensityManager* density);
    ~AdaptiveRegions() override;
    AdaptiveRegions(const AdaptiveRegions&) = delete;
    AdaptiveRegions& operator=(const AdaptiveRegions&) = delete;

    QWidget* Frame() const noexcept { return frame_; }
    // The tab strip and the tab of each panel, by panel index.
    QWidget* Tabs() const noexcept { return tabs_; }
    UButton* Tab(std::size_t panel) const { return buttons_.at(panel); }
    std::size_t ActiveTab() const noexcept { return activeTab_; }

    // The order of the panels in the wide arrangement (slot i holds panel order[i]) and which are
    // shown. InvalidDataError "Недопустимый состав панелей", nothing changed, unless the order holds
    // each panel index once and at least one of as many flags is set.
    void Configure(const std::vector<std::size_t>& order, const std::vector<bool>& visible);
    // Arranges now for the density level.
    void Arrange(bool compact);
    // The density manager's evaluation of a window (its Changed): arranged again when it is this one.
    void OnDensity(QWidget* window, bool compact);
    // The arrangement 250 ms after the last size change; put off in steps of 250 ms while the
    // density manager is busy or a pick runs.
    void ResizeArrange();

    // Raised with (narrow, compact) after every arrangement.
    UiEvent<bool, bool> Arranged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Compact() const;
    void Wait();
    void Close();
    // The panel into a column of the host, its minimum width let go.
    void Place(QWidget* panel, int column);

    UiContext& context_;
    QWidget& window_;
    const std::string windowId_;
    GridLayout& grid_;
    const std::vector<QWidget*> panels_;
    std::vector<QWidget*> others_;
    const std::string wideColumns_;
    std::vector<int> slots_;
    std::vector<std::size_t> order_;
    std::vector<bool> visible_;
    std::size_t activeTab_ = 0;
    QWidget* frame_ = nullptr;
    QWidget* tabs_ = nullptr;
    std::vector<UButton*> buttons_;
    DensityManager* const density_;
    UiEvent<QWidget*, bool>::Token densityToken_ = 0;
    std::optional<UiTimer> pendingArrange_;
    bool opened_ = false;
    bool closing_ = false;
    bool closed_ = false;
};

}
