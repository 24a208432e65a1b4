// Pointer and keyboard handling of the sheet grid: selecting cells, moving placements, the cell menu.
#include "sheets/SheetGrid.h"

#include "sheets/CellPlacement.h"

#include "core/services/TamselError.h"
#include "documents/host/UiMeasurement.h"
#include "sheet/SheetLayout.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <exception>
#include <string>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// A press that travels no farther than this (in pixels, |dx| + |dy|) is a click, not a drag.
constexpr double DragThreshold = 3;

bool Additive(Qt::KeyboardModifiers modifiers)
{
    // Qt reports the Command key on macOS as Control and the Control key as Meta; either one adds
    // to the selection.
    return modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::MetaModifier);
}

}

// The template is defined in this source file, so a call from another source file would find no
// definition to instantiate.
template <typename Request> void SheetGrid::Ask(const char* what, const Request& request)
{
    try {
        request();
    } catch (const std::exception& error) {
        UiMeasurement::Write(DiagnosticRecord {"sheet-grid-request-failed", what, error.what()});
    } catch (...) {
        UiMeasurement::Write(DiagnosticRecord {"sheet-grid-request-failed", what, "unknown failure"});
    }
}

void SheetGrid::mousePressEvent(QMouseEvent* event)
{
    // While the picker runs, the press is left to the parent widget and changes neither focus nor
    // selection here.
    if (binding_.Styles().PickerRunning()) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const std::optional<std::int32_t> hit = CellAt(event->position());
    if (!hit) {
        return;
    }
    const std::int32_t cell = *hit;
    const Json& sheet = SheetSnapshot();
    // Both the sheet and the placement look into the grid's snapshot. They hold until
    // SheetSnapshot is called after a composition change, so everything needed from them is read
    // before the composition is touched.
    const Json* placement = CellPlacement::At(sheet, cell);

    if (event->button() == Qt::RightButton) {
        // A right click inside the selection keeps it, so the menu can apply to several cells; a
        // click outside selects that cell alone.
        if (!composition_.SelectedCells().contains(cell)) {
            composition_.Selection({cell});
        }
        composition_.SetAnchor(cell);
        event->accept();
        update();
        if (menuRequested_) {
            Ask("MenuRequested", menuRequested_);
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (settings_.Interactive && placement != nullptr && Badge(cell).contains(event->position())) {
        // The flag is taken by value first, because the owner's request may change the sheet that
        // the placement points into.
        const bool manual = CellPlacement::HasManualRotation(*placement);
        composition_.SetAnchor(cell);
        event->accept();
        update();
        if (badgeClicked_) {
            Ask("BadgeClicked", [this, cell, manual] { badgeClicked_(cell, manual); });
        }
        return;
    }
    gesture_.pressPoint = event->position();
    // Only a cell that has a placement and is not blocked can start a drag; any other press just
    // selects.
    gesture_.movable = placement != nullptr && !Composition::Blocked(sheet).contains(cell);
    gesture_.startCell = gesture_.movable ? cell : 0;
    // The revision is noted before the selection changes and handed to MoveCell on release, so the
    // move names the state in which the drag began.
    gesture_.revision = composition_.Revision();
    gesture_.moved = false;
    composition_.ToggleCell(
        cell, Additive(event->modifiers()), event->modifiers().testFlag(Qt::ShiftModifier));
    if (gesture_.movable) {
        gesture_.captured = true;
        // With the mouse grabbed, the release arrives here even when the pointer has left the
        // grid.
        grabMouse();
    }
    event->accept();
    update();
}

void SheetGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!gesture_.captured) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF travel = event->position() - gesture_.pressPoint;
    // A travel of (1, 2) sums to 3 and is still a click, while (2, 2) makes a drag. Once set, the
    // mark stays even if the pointer returns to where it was pressed.
    if (std::abs(travel.x()) + std::abs(travel.y()) > DragThreshold) {
        gesture_.moved = true;
    }
    event->accept();
}

void SheetGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (!gesture_.captured) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const std::optional<std::int32_t> target = CellAt(event->position());
    // The copy comes first because CancelGesture clears the flags tested below. The grab is
    // released before the move, so it is gone whatever MoveCell does.
    const Gesture gesture = gesture_;
    CancelGesture();
    if (gesture.movable && gesture.moved && target) {
        try {
            composition_.MoveCell(gesture.startCell, *target, gesture.revision);
        } catch (const InvalidDataError&) {
            // An occupied or blocked target: the sheet stays as it was, without a message.
        } catch (const TamselError&) {
            // The moved result did not validate: the composition kept its value.
        }
    }
    event->accept();
    update();
}

void SheetGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape is consumed only when it ends a drag; otherwise it goes on to the base class, and
        // an enclosing dialog can still react to it.
        if (CancelGesture()) {
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    const std::int32_t columns = Orvane::SheetComposition::SheetLayout::Columns(SheetSnapshot());
    std::int32_t step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    // Cells are numbered row by row, so a vertical step is one row's worth of cells, and Right at
    // the end of a row continues on the next one.
    case Qt::Key_Up: step = -columns; break;
    case Qt::Key_Down: step = columns; break;
    case Qt::Key_Space:
        // Space acts on the anchor, the cell that the arrow keys move without changing the
        // selection.
        composition_.ToggleCell(composition_.Anchor(), Additive(event->modifiers()), false);
        event->accept();
        update();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // A grid without cells gives 0, which keeps the clamp's bounds in order.
    const std::int64_t last = std::max<std::int64_t>(CellCount() - 1, 0);
    // The sum is taken in 64 bits and held inside the grid: with 3 columns, Up from cell 4 leads
    // to 1, and Up from cell 1 gives -2 and stops at 0.
    composition_.SetAnchor(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(composition_.Anchor()) + step, 0, last)));
    event->accept();
    update();
}

void SheetGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void SheetGrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SheetGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // A deactivated window loses the pointer; its colours follow the inactive state.
        if (!isActiveWindow()) {
            CancelGesture();
        }
        update();
    }
    QWidget::changeEvent(event);
}

void SheetGrid::hideEvent(QHideEvent* event)
{
    // A hidden grid must not go on holding the mouse, so a drag in progress is dropped without
    // moving anything.
    CancelGesture();
    QWidget::hideEvent(event);
}

}
