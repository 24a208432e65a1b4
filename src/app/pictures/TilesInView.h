// Which tiles of a scroller's content lie in its viewport, told as tiles come into view and leave
// it. Qt reports no effective viewport per widget, so the tiles' geometry is compared with the
// viewport whenever the scroll position, the viewport, the content or the window's showing changes.
#pragma once

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <vector>

class QScrollArea;
class QWidget;

namespace Tamsel {

// UI thread only. Lives as long as the scroller.
class TilesInView final : public QObject {
public:
    // `changed` hears the tile's index and whether it is now in view; each tile starts out of view.
    TilesInView(QScrollArea& scroll, std::vector<QWidget*> tiles, std::function<void(std::size_t, bool)> changed);

    bool InView(std::size_t index) const { return inView_.at(index); }
    // Compares now; the watch itself compares once the event loop has laid the content out.
    void Check();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Later();

    QScrollArea& scroll_;
    std::vector<QPointer<QWidget>> tiles_;
    std::vector<bool> inView_;
    std::function<void(std::size_t, bool)> changed_;
    bool checkPosted_ = false;
};

}
