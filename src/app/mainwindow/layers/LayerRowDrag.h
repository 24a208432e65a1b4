// Dragging one row of the layers list up or down to restack the selected objects: the press is
// tracked, 3 pixels of vertical movement start the drag, which captures the pointer, and the release
// drops the selection at the row under the pointer.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <cstdint>
#include <string>

class QPointingDevice;

namespace Tamsel {

class LayersList;
class UButton;
class UiContext;

// A child of its row, made once when the row is made. Press, move and release are seen before the
// row's own handling. While dragging, the row takes no press or release as a click; Escape, the
// capture's loss, the row being hidden and the list's CancelDrag end the drag without change. UI
// thread only; the context and the list must outlive the row's input (the list empties its panel
// when it goes).
class LayerRowDrag final : public QObject {
public:
    // Vertical device-independent pixels from the press that make it a drag.
    static constexpr double Threshold = 3;

    LayerRowDrag(UiContext& context, UButton& row, std::string elementId, LayersList& list);

    bool Tracking() const noexcept { return tracking_; }
    bool Dragging() const noexcept { return dragging_; }
    // The line where the dragged objects would go, while a drop there would move them.
    QWidget* DropLine() const noexcept { return line_; }

    // Forgets the press, or ends the drag without restacking; nothing while nothing is tracked.
    void Cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Pressed(QEvent& event);
    void Moved(QEvent& event, bool& handled);
    void Released(QEvent& event, bool& handled);
    // False when the drag may not go on; it is cancelled then.
    bool Start();
    bool Tracked(const QEvent& event) const;
    QPointF InPanel(const QEvent& event) const;
    void ShowLine(QPointF point);

    UiContext& context_;
    UButton& row_;
    const std::string elementId_;
    LayersList& list_;
    bool tracking_ = false;
    bool dragging_ = false;
    const QPointingDevice* pointer_ = nullptr;
    std::string workspace_;
    QPointF press_;
    // Raised at every press and every cancelled drag: work a drag left posted, or a step that ran
    // meanwhile, tells whether the drag is still the one it was for.
    std::uint64_t drags_ = 0;
    QPointer<QWidget> line_;
};

}
