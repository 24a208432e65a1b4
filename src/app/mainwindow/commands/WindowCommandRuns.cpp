// What each command does when it runs, from whichever window asked: the window's own commands, the
// application commands of the secondary windows, a focused text box's commands, and the rest as one
// command action at a time; and what Escape cancels, in order.
#include "mainwindow/commands/WindowCommands.h"

#include "appearance/elements/UiBinding.h"
#include "appearance/styles/InterfaceStyles.h"
#include "canvas/PaperCanvas.h"
#include "commands/AppCommand.h"
#include "commands/AppCommands.h"
#include "commands/CommandFailures.h"
#include "commands/CommandRules.h"
#include "diagnostics/DiagnosticsWindow.h"
#include "editor/StageEditor.h"
#include "host/support/ErrorReportWindow.h"
#include "host/support/FeedbackWindow.h"
#include "host/NoticesWindow.h"
#include "host/PlatformAbout.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/barcodes/BarcodeKindPicker.h"
#include "mainwindow/commands/CommandCarrier.h"
#include "mainwindow/commands/FieldCommands.h"
#include "mainwindow/commands/LabelClipboard.h"
#include "mainwindow/commands/ShortcutWindowHost.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/LabelSection.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/navigation/CanvasNavigation.h"
#include "mainwindow/placing/LabelGuides.h"
#include "mainwindow/placing/PictureInsertion.h"
#include "mainwindow/session/QuitSequence.h"
#include "mainwindow/session/VersionHistory.h"
#include "mainwindow/settings/WindowSettings.h"
#include "mainwindow/start/HomeStart.h"
#include "mainwindow/tabs/TabRow.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/tools/DrawingTools.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiPause.h"
#include "toolkit/fields/UField.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <string_view>

namespace Tamsel {

namespace {

// Together these bound the wait in QuitFrom: 50 steps of 40 ms make about two seconds of pauses.
constexpr auto QuitWaitStep = std::chrono::milliseconds(40);
constexpr int QuitWaitSteps = 50;

// A window the command opens and does not wait for: the command ends while the window stands, so it
// holds no command action and the windows behind stay usable.
void StartUnwaited(UiContext& context, QWidget* owner, QCoro::Task<> shown)
{
    // A task can be moved but not copied, so ownership passes to the fence here and the caller has
    // nothing left to await.
    ExceptionFence::Guard(context, owner, std::move(shown));
}

// The windows whose search field of their own "find" reaches, registered as "<window id>.search".
constexpr std::array<std::string_view, 3> WindowsWithOwnSearch {"notices", "document-templates", "templates"};

// "nudge.left" moves 0.1 mm left, "nudge.up.large" 1 mm up; y grows downwards.
std::pair<double, double> NudgeOf(const std::string& id)
{
    // Returns the horizontal and then the vertical distance. "nudge.up.large" has a step of 1 and
    // gives (0, -1); "nudge.right" gives (0.1, 0). An axis whose direction words are absent stays
    // 0.
    const double step = id.ends_with(".large") ? 1 : 0.1;
    // The direction is looked for anywhere in the id. That works because neither "nudge" nor
    // ".large" contains left, right, up or down; a new suffix must not contain them either.
    const double dx = id.find("left") != std::string::npos ? -step : id.find("right") != std::string::npos ? step : 0;
    const double dy = id.find("up") != std::string::npos ? -step : id.find("down") != std::string::npos ? step : 0;
    return {dx, dy};
}

}

// Tries the groups in a fixed order, and the first match ends the search. Theme, zoom, front and
// quit commands come before the window test, so they run even without a window. After it come the
// window's own commands, the application commands of secondary windows, the focused field, and
// last the main action.
QCoro::Task<> WindowCommands::ExecuteCommand(const AppCommand& command, QWidget* window)
{
    // Copies: the table may be replaced while the command runs.
    const std::string id = command.Id;
    const bool object = command.Object;
    // Becomes null when the widget is destroyed, so code that resumes after an await can tell that
    // the window has gone, which a plain pointer would not show.
    const QPointer<QWidget> target(window);
    if (id == "theme.light" || id == "theme.dark" || id == "window.zoom" || id == "window.front") {
        co_await ExecuteMenu136(id, window);
        co_return;
    }
    if (id == "quit" || id == "quit-keep") {
        // Stands before the blocking test, so a window that blocks commands does not hold up
        // quitting.
        co_await QuitFrom(target, id == "quit-keep");
        co_return;
    }
    // Everything below dereferences the target, so a missing window ends the command silently. The
    // null test must stay first, because the blocking test already needs the window.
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
        FocusSearch(*target);
    } else if (id == "theme" || id == "theme-previous") {
        parts_.Settings.CycleApplicationTheme();
    } else if (!IsEditor(target) && CommandRules::ApplicationWindow({.Id = UiContext::WindowId(*target)})
               && CommandRules::ApplicationCommand(id)) {
        // Taken when the asking window is not the editor and the rules accept both the window and
        // the id. This path does not open a command action by itself; ApplicationCommandFrom does
        // so for "new" and "open".
        co_await ApplicationCommandFrom(id, target);
    } else if (QWidget* field = AppCommands::Field(*target); object && field != nullptr) {
        // With a text box focused, an object command such as "copy" acts on the text and not on
        // the label's objects. Without a focused field the same id goes on to MainAction.
        FieldCommands::Run(*field, id);
    } else {
        // Named, not a temporary of the awaited call: g++ 12 destroys those twice in a coroutine.
        std::function<QCoro::Task<>()> action = [this, id, object, target] { return MainAction(id, object, target); };
        // The action holds its own copies of the id and the flag and a guarded pointer to the
        // window, so it depends neither on the command table nor on the window staying alive.
        co_await services_.ExecuteCommandAction(std::move(action));
    }
}

// Tries the window's own field first: for the window id "notices" it looks up "notices.search". If
// that field is missing, is no UField or sits in another window, the search falls through to the
// shortcuts window, where nothing happens when none is open.
void WindowCommands::FocusSearch(QWidget& window)
{
    const std::string windowId = UiContext::WindowId(window);
    if (std::ranges::find(WindowsWithOwnSearch, windowId) != WindowsWithOwnSearch.end()) {
        const UiBinding* binding = services_.Context().Styles().Find(windowId + ".search");
        QWidget* field = binding != nullptr ? binding->View() : nullptr;
        // The window comparison keeps the focus from moving to a field bound under the same key in
        // a different window. The cast of a null field gives null, so field->window() is not
        // reached without a field.
        if (dynamic_cast<UField*>(field) != nullptr && field->window() == &window) {
            field->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
    parts_.Shortcuts.FocusSearch();
}

// When asked from the home window, closes that window first and gives running work a limited time
// to end. From any other window, or with none, the quit request is made at once.
QCoro::Task<> WindowCommands::QuitFrom(QPointer<QWidget> window, bool keep)
{
    if (window && !IsEditor(window) && UiContext::WindowId(*window) == "home") {
        window->close();
        const std::weak_ptr<const bool> alive = alive_;
        // No pause is made if nothing is busy. The alive test comes before Busy, because the
        // services must not be touched once this object has gone. If work is still running after
        // the last step, the request is made all the same.
        for (int step = 0; step < QuitWaitSteps && !alive.expired() && services_.Busy(); ++step) {
            co_await UiPause(QuitWaitStep);
        }
        // The loop also ends when this object was destroyed during a pause, and the parts used
        // below are then no longer there.
        if (alive.expired()) {
            co_return;
        }
    }
    co_await parts_.Quit.Request(keep);
}

// A secondary window simply closes. In the editor, closing means the open document first: the
// window itself closes only when no document is open.
QCoro::Task<> WindowCommands::CloseFrom(QWidget& window)
{
    if (&window != &services_.Window()) {
        window.close();
    } else if (services_.Author().Document()->CurrentShared() != nullptr) {
        std::function<QCoro::Task<>()> action = [this] { return parts_.Documents.Close(); };
        co_await services_.ExecuteCommandAction(std::move(action));
    } else {
        // Closing the window starts quitting.
        services_.Window().close();
    }
}

// The id and the window are taken by value because a coroutine outlives the call that started it;
// references could dangle after its first suspension.
QCoro::Task<> WindowCommands::ApplicationCommandFrom(std::string id, QPointer<QWidget> window)
{
    // From these windows inline editing and typed inspector values are left as they are.
    if (id == "new" || id == "open") {
        std::function<QCoro::Task<>()> action = [this, id] { return id == "new" ? parts_.Documents.New() : parts_.Documents.OpenPicked(); };
        co_await services_.ExecuteCommandAction(std::move(action));
    } else if (id == "home") {
        // Started on behalf of the editor window, not the window that asked, unlike the notices
        // and the shortcuts below.
        StartUnwaited(services_.Context(), &services_.Window(), parts_.Start.ShowHome());
    } else if (id == "about") {
        co_await PlatformAbout::Show(services_.Context(), window);
    } else if (id == "notices") {
        StartUnwaited(services_.Context(), window, NoticesWindow::Show(services_.Context(), window));
    } else if (id == "shortcuts") {
        StartUnwaited(services_.Context(), window, parts_.Shortcuts.Show(window));
    } else {
        // The result is dropped, so an id that ExecuteComplete does not know ends here without any
        // effect.
        co_await ExecuteComplete(id, window);
    }
}

// Runs inside the command action opened by ExecuteCommand. The menu commands and then
// ExecuteComplete are offered the id first, and a true from either ends the action. What remains
// is split into object commands and the editor's other commands; an id matching nothing there does
// nothing.
QCoro::Task<> WindowCommands::MainAction(std::string id, bool object, QPointer<QWidget> window)
{
    if (co_await ExecuteMenu136(id, window)) {
        co_return;
    }
    if (co_await ExecuteComplete(id, window)) {
        co_return;
    }
    const std::weak_ptr<const bool> alive = alive_;
    if (object) {
        // The typed inspector values are settled before the object command works on the document.
        // A false result drops the command. The alive test has to follow the await, since this
        // object may be destroyed during it.
        if (!co_await services_.ResolveInspectorDraft() || alive.expired()) {
            co_return;
        }
        if (id == "copy" || id == "cut" || id == "paste") {
            QCoro::Task<> clipboard = parts_.Clipboard.Run(id);
            co_await std::move(clipboard);
        } else if (id == "tool.image") {
            co_await parts_.Pictures.InsertFromPicker();
        } else if (id == "tool.fill") {
            co_await parts_.Label.EditFill();
        } else if (id == "tool.barcode") {
            // Waits for the picker inside this action: the tool's own Execute would find it busy.
            co_await parts_.KindPicker.RunTool();
        } else {
            // The remaining object commands run synchronously; the branches above are the ones
            // that have to be awaited.
            RunObjectCommand(id);
        }
        co_return;
    }
    // Of the commands below, these four settle typed inspector values first. Zooming, saving and
    // the others go ahead without asking here. Object commands have already returned.
    const bool settlesTypedValues = id == "new" || id == "open" || id == "home" || id == "new-manual";
    if (settlesTypedValues && (!co_await services_.ResolveInspectorDraft() || alive.expired())) {
        co_return;
    }
    if (id == "fit") {
        parts_.Navigation.FitEditorDocument();
    } else if (id == "actual") {
        parts_.Navigation.ZoomNow(1);
    } else if (id == "zoom-in") {
        // The factors are inverse, so zooming in and then out asks for the starting zoom again: 1
        // becomes 1.2, then 1.
        parts_.Navigation.ZoomNow(services_.Canvas().Zoom() * 1.2);
    } else if (id == "zoom-out") {
        parts_.Navigation.ZoomNow(services_.Canvas().Zoom() / 1.2);
    } else if (id == "new" || id == "new-manual") {
        co_await parts_.Documents.New();
    } else if (id == "open") {
        co_await parts_.Documents.OpenPicked();
    } else if (id == "home") {
        StartUnwaited(services_.Context(), &services_.Window(), parts_.Start.ShowHome());
    } else if (id == "tab-duplicate") {
        co_await parts_.Tabs.Duplicate();
    } else if (id == "save" || id == "saveas") {
        if (!co_await parts_.Documents.Save(id == "saveas", true)) {
            // Nothing saved: the command ends as cancelled, with no failure shown.
            throw CancelledError();
        }
    } else if (id == "about") {
        co_await PlatformAbout::Show(services_.Context(), window);
    } else if (id == "density") {
        co_await parts_.Arrangement.RunDensity();
    } else if (id == "notices") {
        StartUnwaited(services_.Context(), window, NoticesWindow::Show(services_.Context(), window));
    } else if (id == "shortcuts") {
        StartUnwaited(services_.Context(), window, parts_.Shortcuts.Show(window));
    }
}

// The ids form families told apart by prefix, and the registered editor commands are looked up
// last, so a prefix matched earlier wins over them. An unknown id does nothing.
void WindowCommands::RunObjectCommand(const std::string& id)
{
    if (id == "delete" || id == "delete-key") {
        // A selected guide takes the deletion, and the selected objects are then left alone.
        if (services_.Canvas().SelectedGuide()) {
            services_.Canvas().DeleteGuide();
        } else {
            services_.Author().Delete();
        }
    } else if (id.starts_with("tool.")) {
        // Cuts the five characters of "tool.", so "tool.line" runs "line". MainAction has already
        // dealt with the image, fill and barcode tools.
        parts_.Drawing.Run(id.substr(5));
    } else if (id.starts_with("distribute.")) {
        // The inspector's fields are applied before the objects are distributed, so this order
        // must be kept. Only "distribute.x" passes true; any other suffix passes false.
        parts_.Inspector.ApplyFields();
        services_.Author().Distribute(id == "distribute.x");
    } else if (id.starts_with("align")) {
        // The digits after "align" are the numeric value of the mode: "align2" casts 2. The ids
        // must therefore stay in step with the order of AlignMode. std::stoi throws if no digits
        // follow.
        services_.Author().Align(static_cast<Orvane::Editor::AlignMode>(std::stoi(id.substr(5))));
    } else if (id.starts_with("nudge.")) {
        const auto [dx, dy] = NudgeOf(id);
        services_.Author().Nudge(dx, dy);
    } else if (id == "pan") {
        // Only switches panning on; CancelCommand is where it is switched off again.
        services_.Canvas().SetPanning(true);
    } else if (const EditorCommand* editor = EditorCommandOf(id)) {
        editor->Run();
    }
}

// True reports that the id was handled, false lets MainAction go on to its own commands. A failure
// in an awaited step leaves as an exception and not as false.
QCoro::Task<bool> WindowCommands::ExecuteComplete(std::string id, QPointer<QWidget> window)
{
    if (id == "grid") {
        parts_.Settings.ToggleGrid();
    } else if (id == "rulers") {
        parts_.Settings.ToggleRulers();
    } else if (id == "badges") {
        parts_.Settings.SetHints(!parts_.Settings.Hints());
    } else if (id == "guides") {
        co_await parts_.Guides.Menu();
    } else if (id == "units") {
        co_await parts_.Settings.SetUnits();
    } else if (id == "history") {
        co_await parts_.History.Restore();
    } else if (id == "toolbar") {
        // The toolbar's order is captured when this callback runs, not when customizing starts, so
        // the order kept is the one then in place.
        std::function<void()> keep = [this] {
            parts_.Arrangement.Keep([this](EditorLayoutModel& layout) { return layout.SetToolbar(parts_.Toolbar.CaptureOrder()); });
        };
        co_await parts_.Toolbar.Customize(std::move(keep));
    } else if (id == "panel.left" || id == "panel.right") {
        parts_.Arrangement.TogglePanel(id == "panel.left");
    } else if (id == "preferences") {
        // Not awaited, so the command ends while the preferences are still open. They belong to
        // the editor, whichever window asked.
        StartUnwaited(services_.Context(), &services_.Window(), parts_.Settings.Show());
    } else if (id == "diagnostics") {
        co_await DiagnosticsWindow::Show(services_.Context(), window, services_.Author().Shaper());
    } else if (id == "support-report") {
        co_await ErrorReportWindow::Show(services_.Context(), window, false);
    } else if (id == "feedback") {
        co_await FeedbackWindow::Show(services_.Context(), window);
    } else if (CommandCarrier* carrier = CarrierOf(id)) {
        // Carriers are asked after all the ids named above, so a carrier cannot take over one of
        // those.
        QCoro::Task<> carried = carrier->Run(id, window);
        co_await std::move(carried);
    } else if (id != "introduction") {
        // "introduction" has nothing to show and reports success.
        co_return false;
    }
    co_return true;
}

// Each Escape undoes one layer, the first found in this order: a running picker, inline typing, a
// chosen creation tool, typed inspector values, then a gesture or a selected guide. True means
// that something was cancelled; false leaves the key to the caller.
bool WindowCommands::CancelCommand(QWidget* window)
{
    // Tested before the window, so a running picker ends whichever window has asked. All the later
    // steps concern the editor alone.
    if (services_.Context().Styles().PickerRunning()) {
        services_.Context().Styles().EndPicker("escape");
        return true;
    }
    if (!IsEditor(window)) {
        return false;
    }
    if (parts_.Typing.Editor()) {
        services_.Run([this] { parts_.Typing.Escape(); });
        // Gives the keyboard focus to the canvas once the typing has been told to escape.
        services_.Canvas().setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (services_.Canvas().CreationKind()) {
        // Dropping the tool also drops a selected guide, so one Escape clears both.
        services_.Canvas().DeselectGuide();
        services_.Canvas().ChooseCreation(std::nullopt);
        return true;
    }
    if (parts_.Inspector.Draft().Pending()) {
        // Drops the typed values.
        parts_.Inspector.FillProperties();
        return true;
    }
    // Read before anything is cleared, because the calls below end the very state this looks at;
    // taken afterwards, the answer could be false although something was cancelled.
    const bool cancelled = services_.Canvas().InputGestureActive() || services_.Canvas().SelectedGuide();
    services_.Canvas().Cancel();
    services_.Canvas().SetPanning(false);
    // No creation kind is chosen here: the step above took it.
    services_.Canvas().DeselectGuide();
    // The clean-up above runs in either case. False here means that neither a gesture nor a guide
    // was there to cancel.
    return cancelled;
}

}
