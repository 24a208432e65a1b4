// A side panel shown as a drawer over the editor: its "Вернуться к холсту" button, Escape, and the
// close that settles typed inspector values first.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/input/RoutedInput.h"

#include <QKeyEvent>

#include <string>
#include <utility>

namespace Tamsel {

UButton* TamselShell::DrawerReturn(PanelSide side)
{
    const std::string id = side == PanelSide::Left ? "editor.left.drawer.return" : "editor.right.drawer.return";
    UButton* back = context_.Button(id, QStringLiteral("Вернуться к холсту"),
        [this] { ExceptionFence::Guard(context_, this, CloseDrawer()); }, std::nullopt, "button", "", 32);
    back->hide();
    (side == PanelSide::Left ? leftReturn_ : rightReturn_) = back;
    return back;
}

QCoro::Task<> TamselShell::CloseDrawer()
{
    try {
        // Named: g++ 12 mishandles string temporaries made inside a co_await's call.
        std::string dialogId = "drawer-input";
        std::string question = "Применить изменения свойств?";
        if (!co_await SettleInspectorInput(std::move(dialogId), std::move(question))) {
            co_return;
        }
        openDrawer_.reset();
        ArrangeEditor();
        canvas_->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        Error(std::current_exception());
    }
}

void TamselShell::WatchEscape()
{
    RoutedInput::Add(context_, *this, RoutedKind::KeyDown, RoutedPhase::Bubble, [this](QEvent& event, RoutedEvent& routed) {
        if (static_cast<QKeyEvent&>(event).key() != Qt::Key_Escape) {
            return;
        }
        if (openDrawer_) {
            routed.Handled = true;
            ExceptionFence::Guard(context_, this, CloseDrawer());
        } else if (toolbar_->CloseOverflow()) {
            routed.Handled = true;
        }
    });
}

}
