// The workspace around the label canvas: a styled scroll viewer that keeps the canvas told where
// its viewport lies, applies the canvas's navigation shifts and pans, and pans while Space is held.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <string>

class QWidget;

namespace Tamsel {

class PaperCanvas;
class UScroll;
class UiContext;

// UI thread only. Makes the scroll viewer with the canvas as its content; the viewer owns the
// canvas and this host, which live as long as it does.
class CanvasScrollHost final : public QObject {
    Q_OBJECT

public:
    CanvasScrollHost(UiContext& context, const std::string& id, PaperCanvas& canvas, QWidget* parent = nullptr);

    UScroll& View() const noexcept { return *view_; }
    PaperCanvas& Canvas() const noexcept { return canvas_; }
    // The scroll offset, which is the viewport's origin on the canvas.
    QPointF Offset() const;
    // Brings the scroll extent up to the canvas's size and applies the shifts raised so far now,
    // so that a zoom keeps the view steady within the same turn; the posted application then finds
    // nothing left.
    void ApplyShiftsNow();
    // Forgets the shifts not applied yet (a fit places the label itself).
    void DropShifts() noexcept;

signals:
    // The viewport took a new size, after the canvas was told.
    void ViewportResized();
    // The user scrolled: with the wheel, a scroll bar's steps, or panning the canvas.
    void UserScrolled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Shift(QPointF by);
    void ApplyShifts();
    void ScrollTo(QPointF offset);
    void TellViewport();
    void WatchWindow();

    UiContext& context_;
    UScroll* view_;
    PaperCanvas& canvas_;
    QPointF pending_;
    bool applyPosted_ = false;
    // What whole-pixel scroll offsets could not take yet.
    QPointF remainder_;
    QPointer<QWidget> watchedWindow_;
};

}
