// Every open tab kept in the recovery files while the user works: a background write once the
// window is quiet after a step (0.4 s at the latest while typing goes on), a synchronous one after a
// save, a closed tab and a fault, and the writes of quitting.
#include "mainwindow/session/SessionRecovery.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/host/start/ExitMarker.h"
#include "appcore/work/ProgramWorkers.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/services/TamselError.h"
#include "documents/recovery/RecoveryChangedElsewhere.h"
#include "documents/recovery/RecoveryFiles.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "localization/R.h"
#include "localization/UiLanguage.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QHashFunctions>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// A committed step is written once this long has passed without another: a run of nudges or undos
// is written once, and the files follow a drag's release well within a tenth of a second.
constexpr std::chrono::milliseconds QuietDelay {25};
// The longest a change waits, from the first change not yet written: typing on the label, which
// changes nothing committed, is written at this pace while it goes on.
constexpr std::chrono::milliseconds RecoveryDelay {400};

}

// Shared by the UI thread and the worker; the worker fills it once, then posts its end.
struct SessionRecovery::WriteRun {
    std::uint32_t Counter = 0;
    std::string Signature;

    std::mutex Lock;
    std::condition_variable Ended;
    bool Done = false;
    std::string IndexHash;
    std::exception_ptr Failure;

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
        std::unique_lock held(Lock);
        Ended.wait(held, [this] { return Done; });
    }
};

SessionRecovery::SessionRecovery(ShellServices& services, InlineTyping& typing, Shell shell)
    : services_(services)
    , typing_(typing)
    , shell_(std::move(shell))
{
    changedToken_ = services_.Author().Changed.Subscribe([this] { Schedule(); });
}

SessionRecovery::~SessionRecovery()
{
    services_.Author().Changed.Unsubscribe(changedToken_);
}

void SessionRecovery::WriteShown()
{
    try {
        Write();
    } catch (...) {
        services_.Error(std::current_exception());
    }
}

std::string SessionRecovery::SessionsFolder() const
{
    return (std::filesystem::path(services_.ProfileFolder()) / "sessions").string();
}

std::string SessionRecovery::Signature() const
{
    return StepSignature() + TypingSignature();
}

std::string SessionRecovery::StepSignature() const
{
    std::string signature;
    for (const Workspace& tab : shell_.Tabs()) {
        if (!signature.empty()) {
            signature += '|';
        }
        signature += tab->Id + ':' + std::to_string(tab->Session->Version());
    }
    const Workspace active = shell_.ActiveTab();
    signature += '/' + (active ? active->Id : std::string());
    return signature;
}

std::string SessionRecovery::TypingSignature() const
{
    // With the text itself: typing dropped and begun again would bring back the count of a draft
    // written before, which would then stay in the files as if it had been kept.
    const InlineTextEditor* typed = typing_.Editor();
    return '/' + (typed ? std::to_string(typing_.Keystrokes()) + '#' + std::to_string(qHash(typed->Text())) : std::string("0"));
}

RecoveryWorkspace SessionRecovery::Snapshot(const Workspace& tab) const
{
    const DocumentSession& session = *tab->Session;
    const auto& current = session.CurrentShared();
    bool dirty = session.Dirty();
    // The session's documents never change once made, so the worker reads the very one shown.
    std::shared_ptr<const Json> written = current;
    std::optional<Json> typed;
    if (current && tab == shell_.ActiveTab() && typing_.TypesIn(session)) {
        typed = *current;
        typing_.ApplyDraft(*typed);
    }
    if (typed) {
        dirty = dirty || *typed != *current;
        written = std::make_shared<const Json>(std::move(*typed));
    }
    std::optional<std::string> path;
    if (session.Target()) {
        path = session.Target()->Path();
    }
    RecoveryDocument document(current != nullptr, [written] { return written ? *written : Json(); }, std::move(path), dirty,
        session.BoundHash());
    return {tab->Id, std::move(document)};
}

std::vector<RecoveryWorkspace> SessionRecovery::Snapshots() const
{
    std::vector<RecoveryWorkspace> snapshots;
    snapshots.reserve(shell_.Tabs().size());
    for (const Workspace& tab : shell_.Tabs()) {
        snapshots.push_back(Snapshot(tab));
    }
    return snapshots;
}

std::optional<std::string> SessionRecovery::ActiveId() const
{
    const Workspace active = shell_.ActiveTab();
    if (active && std::ranges::find(shell_.Tabs(), active) != shell_.Tabs().end()) {
        return active->Id;
    }
    return std::nullopt;
}

void SessionRecovery::Schedule()
{
    if (offerRunning_ || !enabled_ || shell_.QuitFinished()) {
        return;
    }
    std::string step = StepSignature();
    // Against what the files hold once the write under way lands: typing dropped while it runs
    // returns to what they held before it, and is a change all the same.
    const std::string signature = step + TypingSignature();
    if (inFlight_ ? signature == inFlight_->Signature : signature == written_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!firstUnwritten_) {
        firstUnwritten_ = now;
    }
    const auto latest = *firstUnwritten_ + RecoveryDelay;
    if (step != seenStep_) {
        seenStep_ = std::move(step);
        StartTimer(std::min(latest, now + QuietDelay) - now);
    } else if (!timer_.Pending()) {
        // Only the typing changed: the timer running is not postponed.
        StartTimer(latest - now);
    }
}

void SessionRecovery::StartTimer(std::chrono::steady_clock::duration delay)
{
    timer_ = services_.Context().Styles().Dispatcher().After(
        delay, UiPriority::Normal, services_.Context(), &services_.Window(), [this] { Tick(); });
}

void SessionRecovery::StopTimer()
{
    timer_.Cancel();
}

void SessionRecovery::Tick()
{
    StopTimer();
    WriteInBackground();
}

void SessionRecovery::WriteInBackground()
{
    if (inFlight_) {
        pending_ = true;
        return;
    }
    firstUnwritten_.reset();
    std::string signature = Signature();
    if (!enabled_ || offerRunning_ || signature == written_) {
        return;
    }
    std::vector<RecoveryWorkspace> snapshots = Snapshots();
    auto run = std::make_shared<WriteRun>();
    run->Counter = ++writeCounter_;
    run->Signature = std::move(signature);
    inFlight_ = run;
    const std::weak_ptr<const bool> alive = alive_;
    auto status = [this, alive](const std::string& text) {
        UiDispatcher::PostToApplication(UiPriority::Normal, [this, alive, shown = QString::fromStdString(text)] {
            if (!alive.expired()) {
                services_.ShowStatus(shown);
            }
        });
    };
    try {
        ProgramWorkers::Threads().Start([run, this, alive, status, folder = SessionsFolder(), snapshots = std::move(snapshots),
                                            active = ActiveId(), expected = indexHash_](std::stop_token) {
            std::string hash;
            std::exception_ptr failure;
            try {
                hash = RecoveryFiles().Write(folder, snapshots, active, expected, true, status);
            } catch (...) {
                failure = std::current_exception();
            }
            run->Finish(std::move(hash), std::move(failure));
            UiDispatcher::PostToApplication(UiPriority::Normal, [this, alive, run] {
                if (!alive.expired()) {
                    BackgroundEnded(run);
                }
            });
        });
    } catch (...) {
        inFlight_.reset();
        throw;
    }
}

void SessionRecovery::BackgroundEnded(const std::shared_ptr<WriteRun>& run)
{
    // A synchronous write that took this one over adopted it already.
    if (run->Counter == writeCounter_) {
        if (run->Failure) {
            services_.Error(run->Failure);
        } else {
            indexHash_ = run->IndexHash;
            written_ = run->Signature;
        }
    }
    if (inFlight_ == run) {
        inFlight_.reset();
    }
    // The write asked for while this one ran was due already.
    if (pending_) {
        pending_ = false;
        StartTimer(QuietDelay);
    }
}

void SessionRecovery::TakeOverWrite()
{
    const std::shared_ptr<WriteRun> run = std::exchange(inFlight_, nullptr);
    if (!run) {
        return;
    }
    run->Wait();
    // Its failure is not reported: the write that follows tries again.
    if (!run->Failure) {
        indexHash_ = run->IndexHash;
        written_ = run->Signature;
    }
    ++writeCounter_;
}

void SessionRecovery::Write()
{
    TakeOverWrite();
    firstUnwritten_.reset();
    std::string signature = Signature();
    if (!enabled_ || offerRunning_ || signature == written_) {
        return;
    }
    ++writeCounter_;
    const auto status = [this](const std::string& text) { services_.ShowStatus(QString::fromStdString(text)); };
    indexHash_ = RecoveryFiles().Write(SessionsFolder(), Snapshots(), ActiveId(), indexHash_, true, status);
    written_ = std::move(signature);
}

bool SessionRecovery::UpToDate() const
{
    return enabled_ && !offerRunning_ && Signature() == written_;
}

QCoro::Task<bool> SessionRecovery::FinishOnQuit()
{
    if (!enabled_) {
        co_return true;
    }
    std::exception_ptr failure;
    try {
        TakeOverWrite();
        ++writeCounter_;
        const auto status = [this](const std::string& text) { services_.ShowStatus(QString::fromStdString(text)); };
        const std::vector<RecoveryWorkspace> none;
        indexHash_ = RecoveryFiles().Write(SessionsFolder(), none, std::nullopt, indexHash_, true, status);
        co_return true;
    } catch (const RecoveryChangedElsewhere&) {
        // The other copy's files are left alone.
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    services_.Error(failure);
    std::string id = "quit-recovery-failure";
    const std::vector<std::string> reason {R::Error(failure)};
    std::string message = Dialogs::WithList(
        "Не удалось сохранить вкладки для восстановления. Сохраните открытые документы перед выходом. Выйти сейчас?", reason);
    std::string confirm = "Выйти";
    co_return co_await Dialogs::Confirm(
        services_.Context(), &services_.Window(), std::move(id), std::move(message), std::move(confirm), true);
}

QCoro::Task<> SessionRecovery::WriteForKeep()
{
    if (!enabled_) {
        throw InvalidOperationError("Невозможно сохранить сеанс для следующего запуска.");
    }
    TakeOverWrite();
    std::string signature = Signature();
    ++writeCounter_;
    const auto status = [this](const std::string& text) { services_.ShowStatus(QString::fromStdString(text)); };
    indexHash_ = RecoveryFiles().Write(SessionsFolder(), Snapshots(), ActiveId(), indexHash_, true, status);
    written_ = std::move(signature);
    co_return;
}

bool SessionRecovery::ExitMarkerAllowed() const
{
    return !offerRunning_ && !otherCopyRunning_;
}

std::string SessionRecovery::LastExit() const
{
    return ExitMarker::Read(SessionsFolder());
}

void SessionRecovery::MarkExit(const std::string& kind)
{
    try {
        ExitMarker::Write(SessionsFolder(), kind);
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        services_.ShowStatus(QString::fromStdString(
            UiLanguage::Text("Не удалось отметить завершение сеанса: ") + R::Error(std::current_exception())));
    }
}

}
