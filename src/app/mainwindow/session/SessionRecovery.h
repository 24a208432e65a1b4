// Every open tab kept in the recovery files of the window's profile while the user works, and the
// offer at the start to bring back the tabs of the last run. A part of the main window: it reaches
// the tabs and the typing on the label only through what the window gives it.
#pragma once

#include "core/json/Json.h"
#include "documents/paths/Paths.h"
#include "documents/recovery/RecoveryRecords.h"
#include "mainwindow/session/QuitRecovery.h"
#include "toolkit/context/UiTimer.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class DocumentSession;
class InlineTyping;
struct EditorWorkspace;
class ShellServices;

// UI thread only; the services outlive the part.
class SessionRecovery final : public QuitRecovery {
public:
    using Workspace = std::shared_ptr<EditorWorkspace>;

    // What the part needs of the main window, which keeps the tabs and the typing on the label.
    struct Shell {
        // The open tabs in the strip's order, and the one the editor edits (none while none is open).
        std::function<const std::vector<Workspace>&()> Tabs;
        std::function<Workspace()> ActiveTab;
        // Restored tabs put at the end of the strip, not yet switched to.
        std::function<void(const std::vector<Workspace>&)> AppendTabs;
        // The open tab bound to the file (by its identity on disk), or none.
        std::function<Workspace(const Paths::Selection& file)> Holding;
        // A restored tab in the place of an open one, which goes (see TabRow::Replace).
        std::function<QCoro::Task<bool>(Workspace held, Workspace by)> ReplaceTab;
        // False when the switch was refused or the tab is gone.
        std::function<QCoro::Task<bool>(Workspace)> SwitchWorkspace;
        std::function<void()> RefreshTabs;
        // The label fitted into its workspace.
        std::function<void()> FitEditorDocument;
        // The window the offer's questions open over: the home window while it shows, else the editor.
        std::function<QWidget*()> DialogOwner;
        // The quit went through and the exit marker is written: nothing may follow it.
        std::function<bool()> QuitFinished;
    };

    // Each change of the stage schedules a write from here on.
    // `typing`: the text typed on the label, which a snapshot of the active tab holds.
    SessionRecovery(ShellServices& services, InlineTyping& typing, Shell shell);
    ~SessionRecovery() override;
    SessionRecovery(const SessionRecovery&) = delete;
    SessionRecovery& operator=(const SessionRecovery&) = delete;

    // The offer to restore the last session, once the window has opened and once per window: every
    // call awaits the same one, and fails as it failed.
    QCoro::Task<> BeginOffer();

    // Changes whenever anything a snapshot holds may have changed: each tab's id and change
    // counter, the active tab, and the typing on the label.
    std::string Signature() const;
    // A background write 25 ms after the last committed step (a document changed, a tab opened,
    // closed or switched to) and at the latest 0.4 s after the first change not yet written, so
    // that typing on the label is written at that pace; later changes ride along.
    void Schedule();
    // Every tab written now, on this thread, after the background write under way (whose result
    // it adopts); nothing when nothing changed. Failures pass to the caller.
    void Write();
    // Write for a save or a closed tab, which stand whatever it does: its failure shows.
    void WriteShown();
    // Every tab is in the recovery files as it stands: recovery on, no offer running, nothing
    // changed since the last write.
    bool UpToDate() const;

    // "quit": an empty state written, so that the next start offers nothing. False only when
    // writing failed and the user chose to stay.
    QCoro::Task<bool> FinishOnQuit() override;
    // "quit-keep": every tab written as it stands, unsaved changes and files included; fails
    // with "Невозможно сохранить сеанс для следующего запуска." while recovery is off.
    QCoro::Task<> WriteForKeep() override;
    void StopTimer() override;
    // The offer is over and found no other copy running: this process may write the marker.
    bool ExitMarkerAllowed() const override;
    // "quit", "keep" or "running <id>"; a failure to write it shows in the status line only.
    void MarkExit(const std::string& kind) override;
    // The marker's trimmed text; empty when missing or unreadable.
    std::string LastExit() const;

    bool Enabled() const noexcept { return enabled_; }
    bool OfferRunning() const noexcept { return offerRunning_; }
    // Writes started since the window was built, synchronous ones included.
    std::uint32_t Writes() const noexcept { return writeCounter_; }
    // The hash of current.json as this window last wrote or read it, and the signature of the
    // state it last wrote.
    const std::optional<std::string>& IndexHash() const noexcept { return indexHash_; }
    const std::optional<std::string>& WrittenSignature() const noexcept { return written_; }
    // The copy of one tab a write takes: the session's document, with the typing on the label
    // written in when this is the active tab.
    RecoveryWorkspace Snapshot(const Workspace& tab) const;

private:
    // The background write under way, shared with its worker.
    struct WriteRun;

    // runtime/profile/sessions of the window's profile.
    std::string SessionsFolder() const;
    std::vector<RecoveryWorkspace> Snapshots() const;
    // The parts of the signature: the tabs and the active one, and the typing on the label.
    std::string StepSignature() const;
    std::string TypingSignature() const;
    void StartTimer(std::chrono::steady_clock::duration delay);
    std::optional<std::string> ActiveId() const;
    void Tick();
    void WriteInBackground();
    void BackgroundEnded(const std::shared_ptr<WriteRun>& run);
    // Waits for the background write under way and adopts its result; it then changes nothing.
    void TakeOverWrite();

    QCoro::Task<> OfferAfterOpening(std::shared_ptr<QPromise<void>> done);
    QCoro::Task<> Offer(bool restoreWithoutAsking);
    // "restore", "discard", or none when cancelled.
    QCoro::Task<std::optional<std::string>> ChooseSession(QWidget* owner);
    void ApplyChoice(const std::optional<RecoveryContext>& capture, const std::string& choice);
    // The tabs made go into `restored` until they are in the tab list, so that a failure closes them.
    QCoro::Task<> RestoreTabs(const RecoveryRecord& record, std::vector<Workspace>& restored);
    // The error choice: true when the previous generation was made current and the offer runs again.
    QCoro::Task<bool> Failed(std::exception_ptr failure);

    ShellServices& services_;
    InlineTyping& typing_;
    Shell shell_;
    std::uint64_t changedToken_ = 0;
    UiTimer timer_;
    std::optional<std::string> written_;
    // The step part of the signature when Schedule last looked, and when the oldest change not yet
    // taken into a write came.
    std::string seenStep_;
    std::optional<std::chrono::steady_clock::time_point> firstUnwritten_;
    std::optional<std::string> indexHash_;
    std::shared_ptr<WriteRun> inFlight_;
    std::uint32_t writeCounter_ = 0;
    bool pending_ = false;
    // Off until the offer has read what the files hold: a write before it would fail against the
    // last run's files, or replace them before the user was asked.
    bool enabled_ = false;
    bool offerRunning_ = false;
    bool otherCopyRunning_ = false;
    // Finished when the offer ended; every later BeginOffer awaits the same one.
    std::optional<QFuture<void>> offerDone_;
    std::exception_ptr offerFailure_;
    // Expires with the part: posted work and awaited dialogs stop when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
