// The window and the density services: the switch to the arrangement that follows the window's
// size and density (arrangement/EditorArrangement).
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/commands/WindowCommands.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/toolbar/EditorToolbar.h"

namespace Tamsel {

void TamselShell::SetupAdaptive()
{
    // A density change waits while typed values or a gesture would be lost under it.
    density_.BusyCheck = [this] { return inspector_->Input().Pending() || canvas_->InputGestureActive(); };
    density_.InputCancel = [this] { windowCommands_->CancelGestures(); };
    pickerEndedToken_ = styles_.PickerEnded.Subscribe([this] { density_.TryPending(); });
    toolbar_->FitToWidth(*windowGrid_);
    arrangement_->FollowWindow();
}

}
