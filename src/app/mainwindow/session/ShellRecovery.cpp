// Every open tab kept in the recovery files while the user works: a background write 0.4 s after a
// change, a synchronous one after a save, a closed tab and a fault, and the writes of quitting.
#include "mainwindow/TamselShell.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/host/start/ExitMarker.h"
#include "appcore/work/ProgramWorkers.h"
#include "core/services/TamselError.h"
#include "documents/recovery/RecoveryChangedElsewhere.h"
#include "documents/recovery/RecoveryFiles.h"
#include "editor/DocumentSession.h"
#include "localization/R.h"
#include "localization/UiLanguage.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QHashFunctions>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// From the first change not yet written to its snapshot.
constexpr std::chrono::milliseconds RecoveryDelay {400};

}

// Shared by the UI thread and the worker; the worker fills it once, then posts its end.
struct TamselShell::RecoveryWriteRun {
    // Taken from recoveryWriteCounter_ at the start. If the shell's counter has moved on when the
    // run's end arrives, its result is out of date and is not adopted.
    std::uint32_t Counter = 0;
    // The state the snapshots were taken from; it becomes recoveryWritten_ only if the write
    // succeeds.
    std::string Signature;

    // Guards the three fields below while the worker may still fill them. After Finish the worker
    // changes nothing here, so the UI thread reads them without the lock.
    std::mutex Lock;
    std::condition_variable Ended;
    bool Done = false;
    std::string IndexHash;
    std::exception_ptr Failure;

    // Called on the worker for success and failure alike, since a waiter is released only by Done.
    void Finish(std::string hash, std::exception_ptr failure)
    {
        {
            const std::scoped_lock held(Lock);
            IndexHash = std::move(hash);
            Failure = std::move(failure);
            Done = true;
        }
        Ended.notify_all();
    }
    void Wait()
    {
        // The predicate covers a Finish that came before the wait: Done is then already true and
        // the call returns at once.
        std::unique_lock held(Lock);
        Ended.wait(held, [this] { return Done; });
    }
};

void TamselShell::SetupRecovery()
{
    author_.Changed.Subscribe([this] { ScheduleRecovery(); });
}

// For callers that must not see an exception: a failed write is shown to the user instead.
void TamselShell::WriteRecoveryShown()
{
    try {
        WriteRecovery();
    } catch (...) {
        Error(std::current_exception());
    }
}

std::string TamselShell::RecoverySessions() const
{
    return (std::filesystem::path(profileFolder_) / "sessions").string();
}

const std::vector<TamselShell::Workspace>& TamselShell::RecoverableWorkspaces() const noexcept
{
    return tabs_->All();
}

// Tells whether anything worth writing changed, without comparing documents. Tabs "a" at version 3
// and "b" at version 7, with "b" active and nothing typed, give "a:3|b:7/b/0"; an open editor
// replaces the last "0" by its keystroke count and a hash of its text. Switching tabs therefore
// counts as a change too.
std::string TamselShell::RecoverySignature() const
{
    std::string signature;
    for (const Workspace& tab : RecoverableWorkspaces()) {
        if (!signature.empty()) {
            signature += '|';
        }
        signature += tab->Id + ':' + std::to_string(tab->Session->Version());
    }
    signature += '/' + (tabs_->Active() ? tabs_->Active()->Id : std::string());
    // With the text itself: typing dropped and begun again would bring back the count of a draft
    // written before, which would then stay in the files as if it had been kept.
    signature += '/' + (typing_->Editor() ? std::to_string(typing_->Keystrokes()) + '#' + std::to_string(qHash(typing_->Editor()->Text())) : std::string("0"));
    return signature;
}

// A tab as the files shall hold it. Text still being typed into the active tab is applied to a
// copy, so it is kept while the session and its editor stay as they are.
RecoveryWorkspace TamselShell::CopyForRecovery(const Workspace& tab) const
{
    const DocumentSession& session = *tab->Session;
    const auto& current = session.CurrentShared();
    bool dirty = session.Dirty();
    std::shared_ptr<const Json> copy = current;
    if (current && tab == tabs_->Active() && typing_->TypesIn(session)) {
        Json typed = *current;
        typing_->ApplyDraft(typed);
        // A draft that leaves the document equal to the session's does not make a clean tab dirty.
        dirty = dirty || typed != *current;
        copy = std::make_shared<const Json>(std::move(typed));
    } else if (current) {
        // The session's documents never change once made, yet the worker gets a copy of its own:
        // nothing on it may share a reference count with the UI thread's tree.
        copy = std::make_shared<const Json>(*current);
    }
    std::optional<std::string> path;
    if (session.Target()) {
        path = session.Target()->Path();
    }
    // The lambda shares ownership of the copy, so the document can be read on the worker even
    // after its tab is closed. A tab without a document passes false and yields an empty Json.
    RecoveryDocument document(current != nullptr, [copy] { return copy ? *copy : Json(); }, std::move(path), dirty,
        session.BoundHash());
    return {tab->Id, std::move(document)};
}

std::vector<RecoveryWorkspace> TamselShell::RecoverySnapshots() const
{
    std::vector<RecoveryWorkspace> snapshots;
    snapshots.reserve(RecoverableWorkspaces().size());
    for (const Workspace& tab : RecoverableWorkspaces()) {
        snapshots.push_back(CopyForRecovery(tab));
    }
    return snapshots;
}

std::optional<std::string> TamselShell::RecoveryActiveId() const
{
    // The active tab counts only if it is among the listed ones, so the id written belongs to one
    // of the snapshots.
    if (const Workspace& active = tabs_->Active(); active && std::ranges::find(tabs_->All(), active) != tabs_->All().end()) {
        return active->Id;
    }
    return std::nullopt;
}

void TamselShell::ScheduleRecovery()
{
    // Once the quit went through, the marker is written: nothing may follow it.
    if (recoveryOfferRunning_ || !recoveryEnabled_ || closeAllowed_ || RecoverySignature() == recoveryWritten_) {
        return;
    }
    // A change while the timer runs does not postpone it.
    if (!recoveryTimer_.Pending()) {
        // Changes at 0, 150 and 390 ms thus share one snapshot at about 400 ms, and steady typing
        // cannot put the write off for ever.
        recoveryTimer_ = styles_.Dispatcher().After(RecoveryDelay, UiPriority::Normal, context_, this, [this] { RecoveryTick(); });
    }
}

void TamselShell::StopRecoveryTimer()
{
    recoveryTimer_.Cancel();
}

void TamselShell::RecoveryTick()
{
    StopRecoveryTimer();
    WriteRecoveryInBackground();
}

// Snapshots are made here on the UI thread and only the file work goes to the worker. One run is
// in flight at a time; a request during it just sets recoveryPending_, which
// BackgroundRecoveryEnded turns into a new schedule.
void TamselShell::WriteRecoveryInBackground()
{
    if (recoveryInFlight_) {
        recoveryPending_ = true;
        return;
    }
    // Signature and snapshots are taken in one go on the UI thread, so no edit can fall between
    // them and be marked as written when it was not.
    std::string signature = RecoverySignature();
    if (!recoveryEnabled_ || recoveryOfferRunning_ || signature == recoveryWritten_) {
        return;
    }
    std::vector<RecoveryWorkspace> snapshots = RecoverySnapshots();
    auto run = std::make_shared<RecoveryWriteRun>();
    run->Counter = ++recoveryWriteCounter_;
    run->Signature = std::move(signature);
    recoveryInFlight_ = run;
    const std::weak_ptr<const bool> alive = alive_;
    // Called from the worker, so the text is posted to the UI thread, and the shell is touched
    // there only if it still exists.
    auto status = [this, alive](const std::string& text) {
        UiDispatcher::PostToApplication(UiPriority::Normal, [this, alive, shown = QString::fromStdString(text)] {
            if (!alive.expired()) {
                ShowStatus(shown);
            }
        });
    };
    try {
        ProgramWorkers::Threads().Start([run, this, alive, status, folder = RecoverySessions(), snapshots = std::move(snapshots),
                                            active = RecoveryActiveId(), expected = recoveryIndexHash_](std::stop_token) {
            std::string hash;
            std::exception_ptr failure;
            try {
                hash = RecoveryFiles().Write(folder, snapshots, active, expected, true, status);
            } catch (...) {
                failure = std::current_exception();
            }
            // Finish comes before the post because TakeOverRecoveryWrite blocks the UI thread in
            // Wait: an end that was only posted could never reach it.
            run->Finish(std::move(hash), std::move(failure));
            UiDispatcher::PostToApplication(UiPriority::Normal, [this, alive, run] {
                if (!alive.expired()) {
                    BackgroundRecoveryEnded(run);
                }
            });
        });
    } catch (...) {
        // With no worker started, no end will be posted. The slot is freed here, or every later
        // background write would only mark itself pending.
        recoveryInFlight_.reset();
        throw;
    }
}

// Runs on the UI thread. A failure leaves recoveryWritten_ as it was, so the same state still
// counts as unwritten and the next request tries it again.
void TamselShell::BackgroundRecoveryEnded(const std::shared_ptr<RecoveryWriteRun>& run)
{
    // A synchronous write that took this one over adopted it already.
    if (run->Counter == recoveryWriteCounter_) {
        if (run->Failure) {
            Error(run->Failure);
        } else {
            recoveryIndexHash_ = run->IndexHash;
            recoveryWritten_ = run->Signature;
        }
    }
    // After a takeover a newer run may already hold the slot; only the run that ended may clear
    // it.
    if (recoveryInFlight_ == run) {
        recoveryInFlight_.reset();
    }
    if (recoveryPending_) {
        recoveryPending_ = false;
        ScheduleRecovery();
    }
}

// Blocks the UI thread until the running background write is done, so that two writes never work
// on the folder at once and the next one starts from the current index hash.
void TamselShell::TakeOverRecoveryWrite()
{
    const std::shared_ptr<RecoveryWriteRun> run = std::exchange(recoveryInFlight_, nullptr);
    if (!run) {
        return;
    }
    run->Wait();
    // Its failure is not reported: the write that follows tries again.
    if (!run->Failure) {
        recoveryIndexHash_ = run->IndexHash;
        recoveryWritten_ = run->Signature;
    }
    // Makes the end still waiting in the event queue stale: a run numbered 5 then meets a counter
    // of 6 and is not adopted a second time.
    ++recoveryWriteCounter_;
}

void TamselShell::WriteRecovery()
{
    // Must precede the comparison below: the run taken over may have written exactly this state,
    // and nothing is then left to do.
    TakeOverRecoveryWrite();
    std::string signature = RecoverySignature();
    if (!recoveryEnabled_ || recoveryOfferRunning_ || signature == recoveryWritten_) {
        return;
    }
    ++recoveryWriteCounter_;
    const auto status = [this](const std::string& text) { ShowStatus(QString::fromStdString(text)); };
    recoveryIndexHash_ = RecoveryFiles().Write(RecoverySessions(), RecoverySnapshots(), RecoveryActiveId(), recoveryIndexHash_, true, status);
    // Reached only when Write did not throw, so a failed state is not taken for a written one.
    recoveryWritten_ = std::move(signature);
}

// Writes an empty set of tabs, as SettleForQuit has had the changed ones resolved before. The
// result says whether the quit may go on; after a failure the user decides.
QCoro::Task<bool> TamselShell::FinishRecoveryOnQuit()
{
    if (!recoveryEnabled_) {
        co_return true;
    }
    std::exception_ptr failure;
    try {
        TakeOverRecoveryWrite();
        ++recoveryWriteCounter_;
        const auto status = [this](const std::string& text) { ShowStatus(QString::fromStdString(text)); };
        const std::vector<RecoveryWorkspace> none;
        recoveryIndexHash_ = RecoveryFiles().Write(RecoverySessions(), none, std::nullopt, recoveryIndexHash_, true, status);
        co_return true;
    } catch (const RecoveryChangedElsewhere&) {
        // The other copy's files are left alone.
        co_return true;
    } catch (...) {
        // Kept for later because C++ allows no co_await inside a catch block, and the question
        // below needs one.
        failure = std::current_exception();
    }
    Error(failure);
    std::string id = "quit-recovery-failure";
    const std::vector<std::string> reason {R::Error(failure)};
    std::string message = Dialogs::WithList(
        "Не удалось сохранить вкладки для восстановления. Сохраните открытые документы перед выходом. Выйти сейчас?", reason);
    std::string confirm = "Выйти";
    co_return co_await Dialogs::Confirm(context_, this, std::move(id), std::move(message), std::move(confirm), true);
}

// Unlike WriteRecovery it writes even when the signature is unchanged, and throws when recovery is
// off. RequestQuit and QuitUnattended catch that, so the program does not close with its tabs
// unkept.
QCoro::Task<> TamselShell::WriteRecoveryForKeep()
{
    if (!recoveryEnabled_) {
        throw InvalidOperationError("Невозможно сохранить сеанс для следующего запуска.");
    }
    TakeOverRecoveryWrite();
    std::string signature = RecoverySignature();
    ++recoveryWriteCounter_;
    const auto status = [this](const std::string& text) { ShowStatus(QString::fromStdString(text)); };
    recoveryIndexHash_ = RecoveryFiles().Write(RecoverySessions(), RecoverySnapshots(), RecoveryActiveId(), recoveryIndexHash_, true, status);
    recoveryWritten_ = std::move(signature);
    // Makes this a coroutine although it awaits nothing: an exception is then kept in the task and
    // rethrown where the caller awaits it.
    co_return;
}

bool TamselShell::ExitMarkerAllowed() const
{
    return !recoveryOfferRunning_ && !otherCopyRunning_;
}

std::string TamselShell::ExitMarker() const
{
    return ExitMarker::PathIn(RecoverySessions());
}

std::string TamselShell::LastExit() const
{
    return ExitMarker::Read(RecoverySessions());
}

// FinishQuit calls this before it allows the closing. An expected failure only shows in the status
// line and the quit goes on; any other passes on and stops it.
void TamselShell::MarkExit(const std::string& kind)
{
    try {
        ExitMarker::Write(RecoverySessions(), kind);
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        ShowStatus(QString::fromStdString(UiLanguage::Text("Не удалось отметить завершение сеанса: ") + R::Error(std::current_exception())));
    }
}

// Brings typed text and field values into the document first, then writes synchronously. True
// means that nothing was left out; an open composition is not ended and so gives false.
bool TamselShell::SaveWorkAfterFault()
{
    // Only running out of memory stops the saving; anything else left undone shows in the result.
    if (typing_->Editor() && !typing_->Editor()->Composing()) {
        try {
            typing_->End(false);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
        }
    }
    if (InspectorInput().Pending() && applyButton_->isEnabled()) {
        try {
            ApplyFields();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
        }
    }
    WriteRecovery();
    // WriteRecovery also returns quietly when recovery is off or the offer is running, so its
    // return proves nothing. The conditions are checked again, and the signature must match what
    // was last written.
    return recoveryEnabled_ && !recoveryOfferRunning_ && !typing_->Editor() && !InspectorInput().Pending()
        && RecoverySignature() == recoveryWritten_;
}

}
