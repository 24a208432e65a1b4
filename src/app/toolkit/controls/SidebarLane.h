// A side panel whose own slim scroll bar drives a scroll viewer elsewhere.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <string>

class QScrollBar;

namespace Tamsel {

class UScroll;
class UiContext;

// Content, a 1-pixel divider and a 14-wide bar, side by side. The followed viewer's own vertical bar
// is hidden and its horizontal scrolling disabled; the lane's bar shows and sets its vertical
// offset instead. UI thread only; the context must outlive the lane.
class SidebarLane final : public QWidget {
public:
    SidebarLane(UiContext& context, const std::string& id, QWidget* content, UScroll* followed,
        const std::string& role = "", QWidget* parent = nullptr);

    // Drives another viewer from now on; nothing when it is the followed one.
    void Follow(UScroll* viewer);
    // The bar takes the viewer's range, page and offset; it is enabled only when there is something
    // to scroll.
    void Sync();

    QScrollBar& Bar() const noexcept { return *bar_; }
    UScroll* Followed() const noexcept { return followed_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Listen(UScroll* viewer);
    void Forget();
    void BarMoved(int value);

    QPointer<UScroll> followed_;
    QScrollBar* bar_;
    QMetaObject::Connection rangeChanged_;
    QMetaObject::Connection valueChanged_;
    bool syncing_ = false;
};

}
