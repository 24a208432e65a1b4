// The command service: construction, captions, availability and the one dispatcher.
#include "commands/AppCommands.h"

#include "appcore/host/faults/FailureText.h"
#include "commands/CommandFailures.h"
#include "commands/CommandTable.h"
#include "documents/paths/Paths.h"
#include "localization/R.h"
#include "localization/UiLanguage.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/Dialogs.h"

#include <iostream>

namespace Tamsel {
namespace {

// Keeps a command id among the running ones for as long as the guard lives.
class RunningId {
public:
    // The id must already be in the set: the guard only takes it out again.
    RunningId(std::set<std::string>& running, std::weak_ptr<const bool> alive, std::string id)
        : running_(running), alive_(std::move(alive)), id_(std::move(id))
    {
    }
    RunningId(const RunningId&) = delete;
    RunningId& operator=(const RunningId&) = delete;
    ~RunningId()
    {
        // The run may outlast the service. The set is a member of the service, so it is touched
        // only while the service's alive mark still exists.
        if (!alive_.expired()) {
            running_.erase(id_);
        }
    }

private:
    std::set<std::string>& running_;
    std::weak_ptr<const bool> alive_;
    std::string id_;
};

enum class FailureKind { Reported, Refused, Cancelled, Other };

// Rethrows the failure to sort it by type; Dispatch picks the outcome from the kind.
FailureKind KindOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CommandReportedException&) {
        return FailureKind::Reported;
    } catch (const CommandRefusedException&) {
        return FailureKind::Refused;
    } catch (const CancelledError&) {
        return FailureKind::Cancelled;
    } catch (...) {
        return FailureKind::Other;
    }
}

}

// The profile is made before the shortcuts, which take a reference to it; the member order in the
// class must keep this so.
AppCommands::AppCommands(IApplicationCommandOwner& owner, UiContext& context, const std::string& profilePath)
    : owner_(owner),
      context_(context),
      profile_(std::make_unique<ShortcutProfile>(profilePath)),
      shortcuts_(CommandTable::DefineCommands(), *profile_)
{
    shortcuts_.Changed = [this] { ShortcutsApplied(); };
    // These callbacks hold a bare pointer to the service, so the destructor has to take them back.
    context_.Commands = ContextCommands{
        .Attach = [this](QWidget& window) { Attach(window); },
        .NativePanelBoundary = [this] { NativePanelBoundary(); },
        .RouteButton = [this](const std::string& key, QWidget& button) { return RouteButton(key, button); },
    };
}

AppCommands::~AppCommands()
{
    // The context outlives the service and must not keep callbacks into it.
    context_.Commands.reset();
    DetachWindows();
}

std::string AppCommands::DefaultProfilePath()
{
    return Paths::At("runtime/profile/shortcuts.json");
}

const AppCommand* AppCommands::Find(const std::string& id) const
{
    return CommandTable::Find(Commands(), id);
}

// Uses the Windows form of the chord: a title "T" with Control and D1 reads "T (Ctrl+1)", and
// without a chord just "T".
std::string AppCommands::Caption(const std::string& id) const
{
    const AppCommand* command = Find(id);
    if (command == nullptr) {
        return id;
    }
    const std::string chord = command->Display(false);
    const std::string title = UiLanguage::Text(command->Title);
    return chord.empty() ? title : title + " (" + chord + ")";
}

bool AppCommands::Can(const std::string& id, QWidget* window) const
{
    const AppCommand* command = Find(id);
    return command != nullptr && owner_.CanCommand(*command, window, false);
}

QCoro::Task<AppCommands::Outcome> AppCommands::Invoke(const std::string& id, QWidget* window, std::string origin)
{
    const AppCommand* found = Find(id);
    if (found == nullptr) {
        co_return Outcome::NotRun;
    }
    // A copy: the table may be replaced while the action runs.
    const AppCommand command = *found;
    // Turns null if the window is deleted while the action runs, so the owner then gets a null
    // window instead of a dangling one.
    QPointer<QWidget> owner(window);
    // Named, not temporaries of the awaited call: g++ 12 destroys those twice in a coroutine.
    std::function<bool()> available = [this, command, owner] { return owner_.CanCommand(command, owner.data(), false); };
    std::function<QCoro::Task<>()> action = [this, command, owner] { return owner_.ExecuteCommand(command, owner.data()); };
    co_return co_await Dispatch(command.Id, owner, std::move(origin), std::move(available), command.Repeat, std::move(action));
}

// Asks whether "open" is available but runs under its own id, so only another recent-open holds it
// back, not a running "open".
QCoro::Task<AppCommands::Outcome> AppCommands::InvokeRecent(std::string entryId, QWidget* window, std::string origin)
{
    QPointer<QWidget> owner(window);
    std::function<bool()> available = [this, owner] { return Can("open", owner.data()); };
    std::function<QCoro::Task<>()> action = [this, entryId] { return owner_.ExecuteRecentMenu(entryId); };
    std::string id = "recent-open";
    co_return co_await Dispatch(std::move(id), owner, std::move(origin), std::move(available), false, std::move(action));
}

// Every command run passes here: availability, the one-run rule, the action, and then the failure
// sorted into an outcome. The origin is accepted but not used.
QCoro::Task<AppCommands::Outcome> AppCommands::Dispatch(std::string id, QPointer<QWidget> window, std::string,
    std::function<bool()> available, bool repeat, std::function<QCoro::Task<>()> action)
{
    // Kept outside the handler because a coroutine may not await inside a catch block, and the
    // failure dialog below is awaited.
    std::exception_ptr failure;
    // Declared outside the try, so the id stays taken until the coroutine ends: the command cannot
    // start again while its failure dialog is open.
    std::optional<RunningId> running;
    try {
        // Asked inside the try, so a failure of the check itself is handled like one of the
        // action.
        if (!available()) {
            co_return Outcome::NotRun;
        }
        if (!repeat) {
            // A second start finds the id present and leaves without a guard; a guard made here
            // would free the first run's id.
            if (!running_.insert(id).second) {
                co_return Outcome::NotRun;
            }
            running.emplace(running_, alive_, id);
        }
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return Outcome::Ran;
    }
    // Only the last kind goes on to the dialog; the others end here with nothing shown.
    switch (KindOf(failure)) {
    case FailureKind::Reported: co_return Outcome::Failed;
    case FailureKind::Refused: co_return Outcome::NotRun;
    case FailureKind::Cancelled: co_return Outcome::Cancelled;
    case FailureKind::Other: break;
    }
    std::exception_ptr dialogFailure;
    try {
        std::string text = R::Error(failure);
        std::string details = Dialogs::ErrorDetails(failure);
        co_await Dialogs::Failure(context_, window.data(), std::move(text), std::move(details));
    } catch (...) {
        dialogFailure = std::current_exception();
    }
    // With the dialog failed as well, both failures go to the error stream, so the first one is
    // not lost.
    if (dialogFailure) {
        std::cerr << FailureText::Full(failure) << '\n' << FailureText::Full(dialogFailure) << std::endl;
    }
    co_return Outcome::Failed;
}

void AppCommands::ShortcutsApplied()
{
    // The table comes first: the captions below are built from it.
    shortcuts_.Apply();
    // A key pressed under the old chords should not count as a repeat under the new ones.
    held_.clear();
    InterfaceStyles& styles = context_.Styles();
    for (const auto& [id, descriptor] : styles.Catalogue()) {
        const UiBinding* binding = styles.Find(id);
        if (binding == nullptr) {
            continue;
        }
        // Bindings whose view is not a UButton are passed over.
        if (auto* button = dynamic_cast<UButton*>(binding->View())) {
            DescribeButton(id, *button);
        }
    }
    // No native menus on this platform; the shortcuts window and others hear the change.
    const auto handlers = ShortcutsChanged;
    // Walks a copy, so a handler may change the subscriptions without upsetting this loop.
    for (const auto& handler : handlers) {
        handler();
    }
}

}
