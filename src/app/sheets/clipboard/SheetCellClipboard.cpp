// The sheet cell clipboard's operations over the copy group and the paste plan.
#include "sheets/clipboard/SheetCellClipboard.h"

#include "appcore/sheets/SheetCellCopy.h"
#include "appcore/sheets/SheetCellPaste.h"
#include "core/services/TamselError.h"
#include "sheets/clipboard/SheetCellsItem.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QClipboard>
#include <QGuiApplication>

#include <optional>

namespace Tamsel {

namespace {

// Moves groups of cells between the sheet and the system clipboard. Each operation notes the
// composition's key and the active page first, does its clipboard work, and then asks Live whether
// the sheet is still the same; if not, it throws with this text. Copy and Cut share CopyCells,
// while Paste is a coroutine that may wait for an answer before it changes the sheet.
constexpr char SheetChanged[] = "Лист изменился. Повторите действие";

QClipboard& SystemClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        throw InvalidDataError("Буфер обмена недоступен");
    }
    return *clipboard;
}

}

SheetCellClipboard::SheetCellClipboard(UiContext& context, QWidget* owner, Composition& composition)
    : context_(context)
    , owner_(owner)
    , composition_(composition)
{
}

void SheetCellClipboard::Copy()
{
    CopyCells(false);
}

void SheetCellClipboard::Cut()
{
    CopyCells(true);
}

bool SheetCellClipboard::Live(const std::string& context) const
{
    return owner_ != nullptr && owner_->isVisible() && composition_.OperationContext() == context;
}

void SheetCellClipboard::CopyCells(bool cut)
{
    // Taken before the clipboard is touched, because Live can only notice a change against a key
    // from before it.
    const std::string context = composition_.OperationContext();
    const std::int32_t page = composition_.ActiveIndex();
    QClipboard& clipboard = SystemClipboard();
    const std::optional<SheetCellCopy::Group> group = SheetCellCopy::Take(composition_);
    if (!group) {
        return;
    }
    SheetCellsItem::Set(clipboard, group->Bytes);
    // Taking the clipboard may run events on X11.
    if (!Live(context)) {
        throw InvalidDataError(SheetChanged);
    }
    if (cut) {
        SheetCellCopy::Cut(composition_, page, group->Cells);
    }
}

QCoro::Task<> SheetCellClipboard::Paste()
{
    // The weak pointer lives in the coroutine's frame, so it can still be asked after the object
    // is gone.
    const std::weak_ptr<const bool> alive = alive_;
    const std::string context = composition_.OperationContext();
    const std::int32_t page = composition_.ActiveIndex();
    // X11 runs events while the clipboard's owner answers.
    const std::optional<std::string> bytes = SheetCellsItem::Read(SystemClipboard());
    if (!bytes) {
        throw InvalidDataError("В буфере нет ячеек Ziver Quorin");
    }
    if (!Live(context)) {
        throw InvalidDataError(SheetChanged);
    }
    const SheetCellPaste::Plan plan = SheetCellPaste::Read(composition_, *bytes);
    if (plan.ReplacesPlaced) {
        const bool replace = co_await Dialogs::Confirm(
            context_, owner_, "paste-sheet-replace", "Заменить занятые ячейки?", "Заменить", true);
        // Must come before any use of a member: Live reads owner_ and composition_, which went
        // with the object if it has expired.
        if (alive.expired() || !replace) {
            co_return;
        }
    }
    // The sheet may have changed while the question was open, and the plan was made for its
    // earlier state.
    if (!Live(context)) {
        throw InvalidDataError(SheetChanged);
    }
    SheetCellPaste::Put(composition_, page, plan);
}

}
