// The command context the command table asks the main window for: which commands may run now,
// and what each of the window's commands does.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "commands/AppCommand.h"
#include "commands/CommandFailures.h"
#include "diagnostics/DiagnosticsWindow.h"
#include "host/NoticesWindow.h"
#include "rendering/pdf/CancelledError.h"

#include <map>

namespace Tamsel {
namespace {

// An offset for the selection; a negative Dy moves it up and a negative Dx moves it left.
struct Nudge {
    double Dx;
    double Dy;
};

const std::map<std::string, Nudge, std::less<>>& Nudges()
{
    static const std::map<std::string, Nudge, std::less<>> nudges = {
        {"nudge.left", {-0.1, 0}}, {"nudge.right", {0.1, 0}}, {"nudge.up", {0, -0.1}}, {"nudge.down", {0, 0.1}},
        {"nudge.left.large", {-1, 0}}, {"nudge.right.large", {1, 0}}, {"nudge.up.large", {0, -1}},
        {"nudge.down.large", {0, 1}},
    };
    return nudges;
}

bool ShellDocumentCommand(const std::string& id)
{
    return id == "new" || id == "wizard" || id == "open" || id == "save" || id == "saveas" || id == "close"
        || id == "quit";
}

}

// Null means the id is not one of the editor's own commands. The pointer refers into
// editorCommands_, so it must not be kept across a change of that list.
const EditorCommand* TamselShell::EditorCommandOf(const std::string& id) const
{
    for (const EditorCommand& command : editorCommands_) {
        if (command.Id == id) {
            return &command;
        }
    }
    return nullptr;
}

// The first matching rule decides, so the exact ids and prefixes are tested before the closing
// list. An id that matches none of them is left to MenuCan136.
bool TamselShell::CanCommand(const AppCommand& command, QWidget* window, bool)
{
    const std::string& id = command.Id;
    const bool open = author_.Document()->CurrentShared() != nullptr;
    if (const EditorCommand* editor = EditorCommandOf(id)) {
        return editor->Can();
    }
    if (id.starts_with("tool.")) {
        return open && ToolBuilt(id.substr(5));
    }
    if (id.starts_with("align")) {
        return open && author_.Union(false).has_value();
    }
    if (id == "find") {
        // Of the search windows only the shortcuts window is built yet.
        return !shortcuts_.isNull();
    }
    // Spacing out needs at least three participants: with two there is nothing between them to
    // move.
    if (id == "distribute.x" || id == "distribute.y") {
        return open && author_.AlignmentParticipants().size() > 2;
    }
    if (Nudges().contains(id) || id == "delete" || id == "delete-key") {
        return open && !author_.Selection().empty();
    }
    if (id == "save" || id == "saveas" || id == "close" || id == "zoom-in" || id == "zoom-out" || id == "fit"
        || id == "actual") {
        return open;
    }
    return id == "new" || id == "wizard" || id == "open" || id == "quit" || id == "rulers" || id == "grid"
        || id == "panel.left" || id == "panel.right" || id == "theme" || id == "theme-previous" || id == "badges"
        || id == "density" || id == "units" || id == "toolbar" || id == "notices" || id == "home" || id == "diagnostics" || id == "shortcuts" || id == "preferences" || MenuCan136(id, window);
}

// Document commands run first, through Execute or RequestQuit, and return early. The remaining ids
// are offered to ExecuteMenu136, then to the editor's own commands, then to the chain below; an id
// that nothing recognises ends without an error.
QCoro::Task<> TamselShell::ExecuteCommand(const AppCommand& command, QWidget* window)
{
    // Copied because the command is taken by reference and the coroutine reads the id again after
    // it has been suspended.
    const std::string id = command.Id;
    if (ShellDocumentCommand(id)) {
        // Execute returns silently while another action runs, so the refusal has to be thrown here
        // for the caller to learn that nothing was done.
        if (busy_) {
            throw CommandRefusedException();
        }
        if (id == "save" || id == "saveas") {
            bool saved = false;
            // The flag can be captured by reference because it lives in this coroutine's frame,
            // which waits until Execute has finished. Execute shows failures itself and returns
            // normally, so the flag is what tells a finished save from one that was declined or
            // failed.
            co_await Execute([this, &saved, saveAs = id == "saveas"]() -> QCoro::Task<> { saved = co_await SaveDocument(saveAs); });
            if (!saved) {
                throw CancelledError();
            }
        } else if (id == "new" || id == "wizard") {
            co_await Execute([this] { return NewDocument(); });
        } else if (id == "open") {
            co_await Execute([this] { return OpenDocument(); });
        } else if (id == "close") {
            co_await Execute([this] { return CloseDocument(); });
        } else {
            co_await RequestQuit();
        }
        co_return;
    }
    ShowStatusError({});
    if (co_await ExecuteMenu136(id, window)) {
        co_return;
    }
    if (const EditorCommand* editor = EditorCommandOf(id)) {
        editor->Run();
    } else if (id.starts_with("tool.")) {
        RunTool(id.substr(5));
    } else if (id == "distribute.x" || id == "distribute.y") {
        author_.Distribute(id == "distribute.x");
    } else if (id.starts_with("align")) {
        // The number after the five letters of the prefix is the mode, so "align3" gives the
        // AlignMode with the value 3. With no digits there, std::stoi throws.
        author_.Align(static_cast<Orvane::Editor::AlignMode>(std::stoi(id.substr(5))));
    } else if (const auto nudge = Nudges().find(id); nudge != Nudges().end()) {
        author_.Nudge(nudge->second.Dx, nudge->second.Dy);
    } else if (id == "delete" || id == "delete-key") {
        author_.Delete();
    } else if (id == "zoom-in") {
        // Zooming in multiplies by the factor that zooming out divides by, so one step each way
        // leads from 1 to 1.2 and back to 1.
        ZoomNow(canvas_->Zoom() * 1.2);
    } else if (id == "zoom-out") {
        ZoomNow(canvas_->Zoom() / 1.2);
    } else if (id == "fit") {
        FitEditorDocument();
    } else if (id == "actual") {
        ZoomNow(1);
    } else if (id == "rulers") {
        ToggleRulers();
    } else if (id == "grid") {
        ToggleGrid();
    } else if (id == "panel.left" || id == "panel.right") {
        TogglePanel(id == "panel.left");
    } else if (id == "theme" || id == "theme-previous") {
        CycleApplicationTheme();
    } else if (id == "badges") {
        SetZiverHints(!canvas_->ShowHints);
    } else if (id == "density") {
        co_await RunDensity();
    } else if (id == "units") {
        co_await SetUnits();
    } else if (id == "toolbar") {
        co_await CustomizeToolbar();
    } else if (id == "home") {
        co_await ShowHome();
    } else if (id == "notices") {
        co_await NoticesWindow::Show(context_, this);
    } else if (id == "preferences") {
        co_await ShowSettings();
    } else if (id == "shortcuts") {
        co_await ShowShortcuts(window);
    } else if (id == "find") {
        FocusShortcutSearch();
    } else if (id == "diagnostics") {
        co_await DiagnosticsWindow::Show(context_, this, author_.Shaper());
    }
    co_return;
}

// Undoes one thing per call: a gesture under way first, and the chosen tool on the next call.
// False tells the caller that there was nothing to cancel here.
bool TamselShell::CancelCommand(QWidget*)
{
    if (canvas_->InputGestureActive()) {
        canvas_->Cancel();
        return true;
    }
    if (CurrentTool() != "select") {
        RunTool("select");
        return true;
    }
    return false;
}

bool TamselShell::ConsumeUnavailableRecordShortcut(const AppCommand&, QWidget*)
{
    return false;
}

void TamselShell::EndPanning()
{
    canvas_->SetPanning(false);
}

void TamselShell::CancelGestures()
{
    canvas_->Cancel();
}

}
