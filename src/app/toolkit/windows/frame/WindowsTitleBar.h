// The program's own title bar on every window but the editor: a styled backdrop with the window's
// title that moves the window, the caption buttons at its right, and a divider under it.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QApplication;
class QWidget;

namespace Tamsel {

class CaptionButtons;
class UPanel;
class UiContext;
class WindowCaption;
class WindowTitleBar;

// Lives as part of the window and ends with it. UI thread only; the context and its style engine
// must outlive the window.
class WindowsTitleBar final : public QObject {
    Q_OBJECT
public:
    // The height of the bar, which SetMinimumClientHeight takes off.
    static constexpr int Extra = 32;
    // The bar and the divider under it.
    static constexpr int AddedHeight = Extra + 1;

    // Whether geometry is stored for a window id.
    using GeometrySaved = std::function<bool(const std::string& id)>;

    // Once at start, before the first window: the program's caption-button look.
    static void Initialize(QApplication& application);

    // Gives the window the bar, unless its id is "editor" or it lacks the full system frame.
    // Without the title-bar flag the window's sizes do not yet allow for the bar: its set height
    // grows by 33 when no geometry is stored for the id, and its minimum height (and a maximum
    // height it has) by 33. The content keeps its own layout in the space under the divider,
    // whatever the window's content becomes later.
    static void Attach(UiContext& context, QWidget& window, const std::string& id, bool titleBar,
        const GeometrySaved& geometrySaved);

    // The window's bar; none when it has none.
    static WindowsTitleBar* Of(const QWidget& window);

    // Keeps the window from becoming lower than it needs for the client height: at once h − 32,
    // then, when it is shown and after its screen changed, from its frame as the platform reports it.
    static void SetMinimumClientHeight(QWidget& window, int clientHeight);

    UPanel& Bar() const noexcept { return *bar_; }
    WindowCaption& Caption() const noexcept { return *caption_; }
    CaptionButtons& Buttons() const noexcept { return *buttons_; }
    QWidget& Divider() const noexcept { return *divider_; }
    WindowTitleBar& Area() const noexcept { return *area_; }

    ~WindowsTitleBar() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowsTitleBar(UiContext& context, QWidget& window, const std::string& id);

    // The bar and divider across the top of the window, above its content.
    void Place();
    void Reapply();
    // Hears the style engine's paint passes until the window closes.
    void FollowStyles();
    void DropPaintApplied();

    UiContext& context_;
    std::weak_ptr<const bool> stylesLifetime_;
    QWidget& window_;
    WindowCaption* caption_;
    CaptionButtons* buttons_;
    UPanel* bar_;
    QWidget* divider_;
    WindowTitleBar* area_;
    std::uint64_t paintApplied_ = 0;
};

}
