// Copy, cut and paste of the active sheet's cells through the system clipboard, for the sheet
// window and the sheet side panel: the checks that the sheet did not change while the clipboard
// or the replace question was waited for, and the question itself.
#pragma once

#include "sheet/Composition.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>

namespace Tamsel {

class UiContext;

// UI thread only. The context and the composition outlive the object. Failures are
// InvalidDataError with a Russian text for the caller's boundary (ExceptionFence) to show; a
// failure leaves the composition as it was.
class SheetCellClipboard {
public:
    using Composition = Orvane::SheetComposition::Composition;

    // The owner is the window that asks: its questions are owned by it, and the sheet counts as
    // changed once it is hidden.
    SheetCellClipboard(UiContext& context, QWidget* owner, Composition& composition);

    // The selection's occupied, unblocked cells onto the clipboard; nothing without such a cell.
    void Copy();
    // Copy, then the copied placements taken off the sheet in one undo step; a sheet that changed
    // meanwhile keeps them (the clipboard keeps the copy).
    void Cut();
    // The clipboard's cell group laid onto the active sheet from the cell chosen last, in one undo
    // step, after asking "Заменить занятые ячейки?" when it covers placed cells.
    QCoro::Task<> Paste();

private:
    // The operation's key, taken when it starts: the sheet is live while the owner is visible
    // and the composition's key is still this one.
    bool Live(const std::string& context) const;
    void CopyCells(bool cut);

    UiContext& context_;
    QPointer<QWidget> owner_;
    Composition& composition_;
    // Expires with the object: a question answered after it went changes nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
