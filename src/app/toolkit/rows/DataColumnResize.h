// The grip in a list's header that the user drags, or moves with the arrow keys, to resize a column.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "toolkit/context/UiEvent.h"
#include "toolkit/input/RoutedHandlers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QMouseEvent;

namespace Tamsel {

class UiContext;

// Focusable, 8 wide and 28 high with the sizing cursor; it draws a 1-wide line at x 3.5 from 4 to
// its height less 4 in its resolved "backing" colour, and the rest of it is transparent pointer
// area. A drag runs from the start value: every move previews start + delta (delta never takes the
// value below the minimum), the release commits it. Escape anywhere in the window, the window's
// deactivation, the capture's loss, a change of the style context and the grip leaving its window
// cancel a drag and preview the start value again when it had moved. Presses and keys are ignored
// while a native dialog of the context is open or the element picker runs. UI thread only; the
// context must outlive it.
class DataColumnResize final : public QWidget, public IUiBound {
    Q_OBJECT
public:
    using Start = std::function<double()>;
    using Value = std::function<void(double)>;
    // Takes the whole press: the owner runs the drag.
    using Begin = std::function<void(QMouseEvent& press)>;

    // With a begin action the owner takes the whole press; without a commit the preview commits.
    DataColumnResize(UiContext& context, const std::string& id, Start start, Value preview, double minimum,
        Begin begin = {}, Value commit = {});
    ~DataColumnResize() override;

    UiBinding& Binding() override { return binding_; }
    bool Dragging() const noexcept { return drag_.has_value(); }

    // Escape while this grip drags: cancelled.
    void Escape();
    // The window was deactivated: cancelled.
    void Deactivate();
    // Ends a drag and previews the start value again when the drag had moved.
    void Cancel();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Drag {
        double StartValue = 0;
        double PressX = 0;
        double Delta = 0;
    };
    bool InputPaused() const;
    void Commit(double value);
    // Forgets the drag and lets the capture go.
    void End();
    void Subscribe();
    void Unsubscribe();

    UiContext& context_;
    UiBinding binding_;
    Start start_;
    Value preview_;
    double minimum_;
    Begin begin_;
    Value commit_;
    std::optional<Drag> drag_;
    // While shown: the window's keys before its focused control, and the style context.
    QPointer<QWidget> keyWindow_;
    RoutedHandlers::Token keyToken_ = 0;
    UiEvent<>::Token contextToken_ = 0;
};

}
