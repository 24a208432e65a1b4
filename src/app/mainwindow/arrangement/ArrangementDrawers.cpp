// A side panel shown as a drawer over the editor: its "Вернуться к холсту" button, Escape, and the
// close that settles typed inspector values first.
#include "mainwindow/arrangement/EditorArrangement.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/input/RoutedInput.h"

#include <QKeyEvent>

#include <string>
#include <utility>

namespace Tamsel {

// The button starts hidden and PlacePanel shows it. PlacePanel dereferences the buttons of both
// sides, so both must be made before FollowWindow first arranges the editor.
UButton* EditorArrangement::DrawerReturn(PanelSide side)
{
    const std::string id = side == PanelSide::Left ? "editor.left.drawer.return" : "editor.right.drawer.return";
    UButton* back = services_.Context().Button(id, QStringLiteral("Вернуться к холсту"),
        [this] { ExceptionFence::Guard(services_.Context(), &services_.Window(), CloseDrawer()); }, std::nullopt,
        "button", "", 32);
    back->hide();
    (side == PanelSide::Left ? leftReturn_ : rightReturn_) = back;
    return back;
}

QCoro::Task<> EditorArrangement::CloseDrawer()
{
    try {
        QCoro::Task<bool> settling = shell_.SettleBeforeDrawerCloses();
        if (!co_await std::move(settling)) {
            co_return;
        }
        // Arrange reads openDrawer_ to place the panels, so it is cleared first; otherwise the
        // panel would be laid out as a drawer again. The focus then goes to the canvas, as it may
        // have been inside the panel now hidden.
        openDrawer_.reset();
        Arrange();
        services_.Canvas().setFocus(Qt::OtherFocusReason);
    } catch (...) {
        services_.Error(std::current_exception());
    }
}

void EditorArrangement::WatchEscape()
{
    RoutedInput::Add(services_.Context(), services_.Window(), RoutedKind::KeyDown, RoutedPhase::Bubble, [this](QEvent& event, RoutedEvent& routed) {
        if (static_cast<QKeyEvent&>(event).key() != Qt::Key_Escape) {
            return;
        }
        // One Escape closes one thing: the toolbar's overflow gets its turn only when no drawer is
        // open. The key counts as handled at once, even if settling the values then keeps the
        // drawer open.
        if (openDrawer_) {
            routed.Handled = true;
            ExceptionFence::Guard(services_.Context(), &services_.Window(), CloseDrawer());
        } else if (toolbar_.CloseOverflow()) {
            routed.Handled = true;
        }
    });
}

}
