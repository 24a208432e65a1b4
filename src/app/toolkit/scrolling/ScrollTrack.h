// The track of a slim scroll bar: places its thumb by the bar's range, page and value, and turns a
// thumb drag into the bar's value.
#pragma once

#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QWidget>

namespace Tamsel {

class UThumb;

// The bar holds the range and the value: the track reads them at every placement and writes the
// value while the thumb is dragged, so the two never disagree. Larger values lie lower (or further
// right). Presses on the empty track do nothing; the wheel passes on to the bar.
class ScrollTrack final : public QWidget {
    Q_OBJECT

public:
    // Takes the thumb over.
    ScrollTrack(QScrollBar& bar, UThumb* thumb, QWidget* parent = nullptr);

    UThumb& Thumb() const noexcept { return *thumb_; }
    // Where the thumb goes in the track's current size: as long as the page's share of the range and
    // page together, at least the thumb's least length, never longer than the track.
    QRect ThumbPlace() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Place();
    int Length() const;
    void Follow(QPoint moved);

    QPointer<QScrollBar> bar_;
    UThumb* thumb_;
    int dragStartValue_ = 0;
};

}
