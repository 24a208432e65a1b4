// Reordering the bands of a vertical stack (the sections of a side panel) by dragging a band's
// header, with an accent-coloured line where the band will go.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

class QBoxLayout;
class QWidget;

namespace Tamsel {

class UButton;
class UiContext;

// Lives as long as its handle, whose child it is. A left press on the handle is tracked while the
// band sits in a vertical box layout; once the pointer leaves 4 pixels of the press on either axis
// the press becomes a drag: the handle captures the pointer and no longer takes the press as a
// click, and the line shows where the band would go. The release moves the band there. Escape,
// the capture's loss, the window's deactivation and the handle being hidden cancel. UI thread
// only; the context must outlive it.
class BandDrag final : public QObject {
public:
    BandDrag(UiContext& context, UButton& handle, QWidget& band, std::function<void()> moved);

    bool Dragging() const noexcept { return dragging_; }
    // The insertion line while one shows, else none.
    QWidget* Line() const noexcept { return line_; }

    void Cancel();
    void Deactivated();

    // The container's children that are not hidden, in their layout's order.
    std::vector<QWidget*> Shown(const QWidget& container) const;
    // How many shown children have their vertical middle above y (container coordinates).
    int Target(const QWidget& container, int y) const;
    void ShowLine(int index);
    // Moves the band before the shown child at the index, or right after the last shown child when
    // the index is past them; false (nothing moved, nobody told) when that is where it already is.
    bool MoveTo(QWidget& container, int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QBoxLayout* VerticalStack(QWidget* widget);
    void Pressed(QEvent& event);
    void Moved(QEvent& event, bool& handled);
    void Released(QEvent& event, bool& handled);
    void StartDrag();

    UiContext& context_;
    UButton& handle_;
    QPointer<QWidget> band_;
    std::function<void()> moved_;
    bool tracking_ = false;
    QPointer<QWidget> container_;
    QPointer<QWidget> line_;
    QPointer<QWidget> window_;
    bool dragging_ = false;
    QPoint pressPoint_;
    // Tells a drag from the one before it, for the work each leaves posted.
    std::uint64_t drags_ = 0;
};

}
