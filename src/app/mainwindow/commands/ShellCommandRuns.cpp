// What each command does when it runs, from whichever window asked: the window's own commands, the
// application commands of the secondary windows, a focused text box's commands, and the rest as one
// command action at a time; and what Escape cancels, in order.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "commands/AppCommand.h"
#include "commands/AppCommands.h"
#include "commands/CommandFailures.h"
#include "commands/CommandRules.h"
#include "diagnostics/DiagnosticsWindow.h"
#include "host/ErrorReportWindow.h"
#include "host/FeedbackWindow.h"
#include "host/NoticesWindow.h"
#include "host/PlatformAbout.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/barcodes/BarcodeKindPicker.h"
#include "mainwindow/commands/FieldCommands.h"
#include "mainwindow/commands/LabelClipboard.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/LabelSection.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/navigation/CanvasNavigation.h"
#include "mainwindow/output/LabelOutput.h"
#include "mainwindow/session/QuitSequence.h"
#include "mainwindow/session/VersionHistory.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/placing/LabelGuides.h"
#include "mainwindow/placing/PictureInsertion.h"
#include "mainwindow/settings/WindowSettings.h"
#include "mainwindow/tabs/TabRow.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiPause.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <chrono>
#include <string>

namespace Tamsel {

namespace {

// Together with the step count this bounds the wait in QuitFrom: 50 steps of 40 ms, about two
// seconds.
constexpr auto QuitWaitStep = std::chrono::milliseconds(40);
constexpr int QuitWaitSteps = 50;

// A window the command opens and does not wait for: the command ends while the window stands, so it
// holds no command action and the windows behind stay usable.
void StartUnwaited(UiContext& context, QWidget* owner, QCoro::Task<> shown)
{
    // The task is handed to the fence and not awaited, so this returns to the command without
    // waiting for the window to be closed.
    ExceptionFence::Guard(context, owner, std::move(shown));
}

// "nudge.left" moves 0.1 mm left, "nudge.up.large" 1 mm up; y grows downwards.
std::pair<double, double> NudgeOf(const std::string& id)
{
    const double step = id.ends_with(".large") ? 1 : 0.1;
    // Each axis is looked up separately and stays 0 when neither of its words occurs, so
    // "nudge.left.large" gives -1 and 0.
    const double dx = id.find("left") != std::string::npos ? -step : id.find("right") != std::string::npos ? step : 0;
    const double dy = id.find("up") != std::string::npos ? -step : id.find("down") != std::string::npos ? step : 0;
    return {dx, dy};
}

}

// Tries the branches in order and the first match wins. Window commands such as minimizing run
// even while another action is busy; closing a document and the last branch go through
// ExecuteCommandAction, which admits one at a time.
QCoro::Task<> TamselShell::ExecuteCommand(const AppCommand& command, QWidget* window)
{
    // Copies: the table may be replaced while the command runs.
    const std::string id = command.Id;
    const bool object = command.Object;
    // Becomes null if the window is destroyed during an await, where the plain pointer would
    // dangle.
    const QPointer<QWidget> target(window);
    // These ids and the quit ids below come before the window check, so they also run without a
    // target window or where an additional window blocks its commands.
    if (id == "theme.light" || id == "theme.dark" || id == "window.zoom" || id == "window.front") {
        co_await ExecuteMenu136(id, window);
        co_return;
    }
    if (id == "quit" || id == "quit-keep") {
        co_await QuitFrom(target, id == "quit-keep");
        co_return;
    }
    if (!target || AdditionalWindows::BlocksWindowCommand(*target, id)) {
        co_return;
    }
    if (id == "minimize") {
        // A compositor may ignore it; that is no failure.
        target->showMinimized();
    } else if (id == "fullscreen") {
        target->isFullScreen() ? target->showNormal() : target->showFullScreen();
    } else if (id == "close") {
        co_await CloseFrom(*target);
    } else if (id == "find") {
        FocusShortcutSearch();
    } else if (id == "theme" || id == "theme-previous") {
        settings_->CycleApplicationTheme();
    } else if (target != this && CommandRules::ApplicationWindow({.Id = UiContext::WindowId(*target)})
               && CommandRules::ApplicationCommand(id)) {
        // Only for a window other than this one, and only for ids that count as application
        // commands; any other id from such a window goes on to the branches below.
        co_await ApplicationCommandFrom(id, target);
    } else if (QWidget* field = AppCommands::Field(*target); object && field != nullptr) {
        // The focused text box gets the object commands first, so "copy" typed there takes its
        // text and not the label's objects. An id the box does not know does nothing and is not
        // passed on to the label.
        FieldCommands::Run(*field, id);
    } else {
        // Named, not a temporary of the awaited call: g++ 12 destroys those twice in a coroutine.
        std::function<QCoro::Task<>()> action = [this, id, object, target] { return MainAction(id, object, target); };
        co_await ExecuteCommandAction(std::move(action));
    }
}

// Runs one action at a time. The flag stays set through every suspension of the action, so an
// action must not call this again and await it: the inner call would be refused.
QCoro::Task<> TamselShell::ExecuteCommandAction(std::function<QCoro::Task<>()> action)
{
    if (busy_) {
        // Dropped without a word: the dispatcher reports it as not run.
        throw CommandRefusedException();
    }
    // Set before the first suspension, so a command arriving from the event loop while the action
    // waits already finds it.
    busy_ = true;
    ShowErrorLine({});
    // Held locally because the window can be destroyed while the action runs, and its own members
    // could not then be asked.
    const std::weak_ptr<const bool> alive = alive_;
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        // Kept instead of letting it fly, so the busy flag is cleared first. Otherwise one failed
        // or cancelled action would block the actions after it.
        failure = std::current_exception();
    }
    // If the window went during the action, the flag went with it and must not be written.
    if (!alive.expired()) {
        busy_ = false;
    }
    // Rethrown even when the window is gone, so the caller still learns how the action ended,
    // cancellation included.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> TamselShell::QuitFrom(QPointer<QWidget> window, bool keep)
{
    // Only the home window is closed before the request. From any other window, or when the asking
    // window is already gone, quitting is requested at once.
    if (window && window != this && UiContext::WindowId(*window) == "home") {
        window->close();
        const QPointer<TamselShell> alive(this);
        // Gives a running action time to end. The life check stands before the busy flag because
        // that flag belongs to the window, and each pause returns control to the event loop so the
        // action can go on. After the last step quitting is requested even if still busy.
        for (int step = 0; step < QuitWaitSteps && alive && busy_; ++step) {
            co_await UiPause(QuitWaitStep);
        }
        if (!alive) {
            co_return;
        }
    }
    co_await quit_->Request(keep);
}

// The reference is used only before the first suspension, so it need not outlive the wait for the
// document to close.
QCoro::Task<> TamselShell::CloseFrom(QWidget& window)
{
    if (&window != this) {
        window.close();
    } else if (author_.Document()->CurrentShared() != nullptr) {
        // In the main window an open document is closed first, as a command action, so this is
        // refused while another action runs. Only without a document does the window itself close.
        std::function<QCoro::Task<>()> action = [this] { return documents_->Close(); };
        co_await ExecuteCommandAction(std::move(action));
    } else {
        // Closing the window starts quitting.
        close();
    }
}

QCoro::Task<> TamselShell::ApplicationCommandFrom(std::string id, QPointer<QWidget> window)
{
    // From these windows inline editing and typed inspector values are left as they are.
    if (id == "new" || id == "open") {
        // Only these two take the busy flag here, as they replace or add label work in the main
        // window; the other branches run without claiming it.
        std::function<QCoro::Task<>()> action = [this, id] { return id == "new" ? NewZiverManual() : documents_->OpenPicked(); };
        co_await ExecuteCommandAction(std::move(action));
    } else if (id == "home") {
        StartUnwaited(context_, this, ShowHome());
    } else if (id == "about") {
        co_await PlatformAbout::Show(context_, window);
    } else if (id == "notices") {
        StartUnwaited(context_, window, NoticesWindow::Show(context_, window));
    } else if (id == "shortcuts") {
        StartUnwaited(context_, window, ShowShortcuts(window));
    } else {
        // Whatever ExecuteComplete does not carry simply does nothing from these windows.
        co_await ExecuteComplete(id, window);
    }
}

// Runs as the body of ExecuteCommandAction, with the busy flag already set, so it awaits the parts
// directly. The two calls below each answer true when they took the id, which ends the command.
QCoro::Task<> TamselShell::MainAction(std::string id, bool object, QPointer<QWidget> window)
{
    if (co_await ExecuteMenu136(id, window)) {
        co_return;
    }
    // Ids taken here never reach the settling step below, so this shared step does not touch typed
    // inspector values for them.
    if (co_await ExecuteComplete(id, window)) {
        co_return;
    }
    const QPointer<TamselShell> alive(this);
    if (object) {
        // Typed values are settled before an object command so that it works on the label as the
        // user sees it in the inspector. If they cannot be settled, the command ends without doing
        // anything.
        if (!co_await ResolveInspectorDraft() || !alive) {
            co_return;
        }
        if (id == "copy" || id == "cut" || id == "paste") {
            co_await clipboard_->Run(id);
        } else if (id == "tool.image") {
            co_await pictures_->InsertFromPicker();
        } else if (id == "tool.fill") {
            co_await label_->EditFill();
        } else if (id == "tool.barcode") {
            // Waits for the picker inside this action: the tool's own Execute would find it busy.
            co_await kindPicker_->RunTool();
        } else {
            // The branches above are the ones that have to be awaited; the remaining object
            // commands finish within this call.
            RunObjectCommand(id);
        }
        co_return;
    }
    // Commands that lead away from the current label settle the typed values first. Zooming,
    // saving and the window commands go on without this step.
    const bool settlesTypedValues = id == "new" || id == "open" || id == "home" || id == "new-manual";
    if (settlesTypedValues && (!co_await ResolveInspectorDraft() || !alive)) {
        co_return;
    }
    if (id == "fit") {
        navigation_->FitEditorDocument();
    } else if (id == "actual") {
        navigation_->ZoomNow(1);
    } else if (id == "zoom-in") {
        // Zooming in multiplies by the factor zooming out divides by, so one step each way returns
        // to the start: 1 becomes 1.2 and then 1 again.
        navigation_->ZoomNow(canvas_->Zoom() * 1.2);
    } else if (id == "zoom-out") {
        navigation_->ZoomNow(canvas_->Zoom() / 1.2);
    } else if (id == "new" || id == "new-manual") {
        co_await NewZiverManual();
    } else if (id == "open") {
        co_await documents_->OpenPicked();
    } else if (id == "home") {
        // Not awaited, so the action ends and the busy flag is freed while the home window is
        // still open.
        StartUnwaited(context_, this, ShowHome());
    } else if (id == "tab-duplicate") {
        co_await tabs_->Duplicate();
    } else if (id == "save" || id == "saveas") {
        if (!co_await documents_->Save(id == "saveas", true)) {
            // Nothing saved: the command ends as cancelled, with no failure shown.
            throw CancelledError();
        }
    } else if (id == "about") {
        // Awaited, so unlike the notices and shortcuts below it holds the busy flag until the call
        // returns.
        co_await PlatformAbout::Show(context_, window);
    } else if (id == "density") {
        co_await arrangement_->RunDensity();
    } else if (id == "notices") {
        StartUnwaited(context_, window, NoticesWindow::Show(context_, window));
    } else if (id == "shortcuts") {
        StartUnwaited(context_, window, ShowShortcuts(window));
    }
}

// Called once typed values are settled. The exact ids and prefixes are tried first, and the
// general editor command table gets what is left.
void TamselShell::RunObjectCommand(const std::string& id)
{
    if (id == "delete" || id == "delete-key") {
        // A selected guide takes the delete before the elements do, so one key press never removes
        // both.
        if (canvas_->SelectedGuide()) {
            canvas_->DeleteGuide();
        } else {
            author_.Delete();
        }
    } else if (id.starts_with("tool.")) {
        // Cuts off the five characters of "tool.", so "tool.line" passes "line". The image, fill
        // and barcode tools were already taken in MainAction because they wait for a dialog or
        // picker.
        RunTool(id.substr(5));
    } else if (id.starts_with("distribute.")) {
        inspector_->ApplyFields();
        // Only the exact id "distribute.x" passes true; any other ending passes false.
        author_.Distribute(id == "distribute.x");
    } else if (id.starts_with("align")) {
        // The digits after "align" are the numeric value of the mode, so "align2" gives 2.
        // Reordering the enum would change what existing ids do, and an id without digits there
        // makes stoi throw.
        author_.Align(static_cast<Orvane::Editor::AlignMode>(std::stoi(id.substr(5))));
    } else if (id.starts_with("nudge.")) {
        const auto [dx, dy] = NudgeOf(id);
        author_.Nudge(dx, dy);
    } else if (id == "pan") {
        // Only switches panning on; CancelCommand switches it off.
        canvas_->SetPanning(true);
    } else if (const EditorCommand* editor = EditorCommandOf(id)) {
        // An id with no editor command gives null and is ignored.
        editor->Run();
    }
}

// Answers true when the id was taken, so callers stop there, and false to let MainAction go on.
// ApplicationCommandFrom also calls it, without the busy flag, so a branch here cannot assume that
// flag is set.
QCoro::Task<bool> TamselShell::ExecuteComplete(std::string id, QPointer<QWidget> window)
{
    if (id == "grid") {
        settings_->ToggleGrid();
    } else if (id == "rulers") {
        settings_->ToggleRulers();
    } else if (id == "badges") {
        settings_->SetHints(!settings_->Hints());
    } else if (id == "guides") {
        co_await guides_->Menu();
    } else if (id == "units") {
        co_await settings_->SetUnits();
    } else if (id == "history") {
        co_await history_->Restore();
    } else if (id == "toolbar") {
        // The toolbar's order is read when this callback is called, not when the command starts,
        // so it includes what was rearranged meanwhile.
        std::function<void()> keep = [this] {
            arrangement_->Keep([this](EditorLayoutModel& layout) { return layout.SetToolbar(toolbar_->CaptureOrder()); });
        };
        co_await toolbar_->Customize(std::move(keep));
    } else if (id == "panel.left" || id == "panel.right") {
        arrangement_->TogglePanel(id == "panel.left");
    } else if (id == "preferences") {
        // Not awaited, so the command ends at once and the settings can stay open while other
        // commands run.
        StartUnwaited(context_, this, settings_->Show());
    } else if (id == "diagnostics") {
        co_await DiagnosticsWindow::Show(context_, window, author_.Shaper());
    } else if (id == "support-report") {
        co_await ErrorReportWindow::Show(context_, window, false);
    } else if (id == "feedback") {
        co_await FeedbackWindow::Show(context_, window);
    } else if (LabelOutput::Carries(id)) {
        // The output part decides through Carries which ids are its own, so a new output command
        // needs no branch here.
        co_await output_->Run(id, window);
    } else if (id != "introduction") {
        // "introduction" has nothing to show and reports success.
        co_return false;
    }
    co_return true;
}

// Takes back one thing per call, the innermost first, and answers whether there was something to
// take back. Each step returns at once, so a second Escape is needed to reach the next one.
bool TamselShell::CancelCommand(QWidget* window)
{
    // Asked before the window test, so a running picker is ended by Escape from any window.
    if (styles_.PickerRunning()) {
        styles_.EndPicker("escape");
        return true;
    }
    if (window != this) {
        return false;
    }
    // Typing on the label comes before the tool, the typed inspector values and the guide, and
    // leaves them for later presses. The focus goes back to the canvas.
    if (typing_->Editor()) {
        Run([this] { typing_->Escape(); });
        canvas_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Leaves the creation tool by choosing no kind, and drops a selected guide in the same step.
    if (canvas_->CreationKind()) {
        canvas_->DeselectGuide();
        canvas_->ChooseCreation(std::nullopt);
        return true;
    }
    if (inspector_->Draft().Pending()) {
        // Drops the typed values.
        inspector_->FillProperties();
        return true;
    }
    // Read before the calls below, which end the gesture and deselect the guide; asked afterwards,
    // the answer would no longer tell whether there had been one.
    const bool cancelled = canvas_->InputGestureActive() || canvas_->SelectedGuide();
    canvas_->Cancel();
    canvas_->SetPanning(false);
    // No creation kind is chosen here: the step above took it.
    canvas_->DeselectGuide();
    return cancelled;
}

}
