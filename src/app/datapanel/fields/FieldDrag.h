// Dragging a field row onto the label: a left press on the row, 5 units of movement (Manhattan)
// start the drag, the canvas marks the element under the pointer (or the label itself), the text
// being typed shows where the token would go, and the release places the field; a release before
// the drag started is a click. One drag at a time for the whole window.
#pragma once

#include "appcore/fields/DropPlacement.h"

#include <QPoint>
#include <QPointF>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class ShellServices;

// UI thread only; the services outlive the drag, which must outlive the rows it is attached to.
class FieldDrag {
public:
    // Window units from the press, |dx| + |dy|, that start a drag.
    static constexpr int StartDistance = 5;
    static constexpr const char* PaperTarget = "$paper";

    // What the drag hands on.
    struct Hooks {
        // A release before the drag started.
        std::function<void(const std::string& payload)> Click;
        // Where a field dropped at the global point would go in the text being typed; none outside
        // its editor or without typing.
        std::function<std::optional<int>(QPoint global)> InlineDropIndex;
        std::function<void(const std::optional<int>& index)> SetInlineInsertion;
        // The field's token put in at that index of the typed text.
        std::function<void(const std::string& payload, const std::string& value, int index)> InsertInline;
        // The field placed onto the element under the pointer, or onto empty label space.
        std::function<void(const std::string& payload, const std::string& value,
            const std::optional<std::string>& target, LabelPoint point)>
            DropField;
    };

    // Where the pointer is over the canvas.
    struct Target {
        bool OnLabel = false;
        std::optional<std::string> Element;
        LabelPoint Point;
    };

    FieldDrag(ShellServices& services, Hooks hooks);
    ~FieldDrag();
    FieldDrag(const FieldDrag&) = delete;
    FieldDrag& operator=(const FieldDrag&) = delete;

    // Makes the row draggable with the payload and value it was made for.
    void Attach(QWidget& row, std::string payload, std::string value);
    // The drag from this row, if any, forgotten; the hand pointer back, the canvas's and the typed
    // text's marks gone.
    void End(QWidget& row);
    // On the label when the point lies in the canvas's visible part and on the label's sheet.
    Target DropTarget(QPointF global) const;

    bool Pending() const noexcept { return state_.has_value(); }
    bool Started() const noexcept { return state_ && state_->Started; }

private:
    struct State {
        std::string Payload;
        std::string Value;
        QPointer<QWidget> Source;
        bool Started = false;
        // In the main window's units.
        QPoint Press;
    };

    bool From(const QWidget& row) const { return state_ && state_->Source == &row; }
    bool MarkingCodes() const;
    void Pressed(QWidget& row, const std::string& payload, const std::string& value, QPointF global);
    void Moved(QWidget& row, QPointF global);
    void Released(QWidget& row, QPointF global);
    // The inline index of a started drag, never for marking codes.
    std::optional<int> InlineIndex(QPointF global) const;
    void Redraw();

    ShellServices& services_;
    Hooks hooks_;
    std::optional<State> state_;
    // Escape heard on the window, which outlives the drag.
    std::uint64_t escapeToken_ = 0;
};

}
