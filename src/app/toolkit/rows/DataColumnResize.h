// The grip in a list's header that the user drags, or moves with the arrow keys, to resize a column.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace Tamsel {

class UiContext;

// Focusable, 8 wide and 28 high with the sizing cursor; it draws nothing. A drag runs from the
// start value: every move previews start + delta (delta never takes the value below the minimum),
// the release commits it. Escape, the window's deactivation and the capture's loss cancel a drag and
// preview the start value again when it had moved. UI thread only; the context must outlive it.
class DataColumnResize final : public QWidget, public IUiBound {
    Q_OBJECT
public:
    using Start = std::function<double()>;
    using Value = std::function<void(double)>;

    // With a press override the owner takes the whole press; without a commit the preview commits.
    DataColumnResize(UiContext& context, const std::string& id, Start start, Value preview, double minimum,
        std::function<void()> pressOverride = {}, Value commit = {});
    ~DataColumnResize() override;

    UiBinding& Binding() override { return binding_; }
    bool Dragging() const noexcept { return drag_.has_value(); }

protected:
    bool event(QEvent* event) override;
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
    void Cancel();
    void Commit(double value);

    UiContext& context_;
    UiBinding binding_;
    Start start_;
    Value preview_;
    double minimum_;
    std::function<void()> pressOverride_;
    Value commit_;
    std::optional<Drag> drag_;
};

}
