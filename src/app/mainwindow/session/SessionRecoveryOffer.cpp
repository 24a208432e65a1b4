// The offer at the start to bring back the tabs of the last run: what the exit marker says of it
// (crashed, quit, kept, or still running in another copy), the question, the tabs restored as they
// were, and the choice offered when any of it fails.
#include "mainwindow/session/SessionRecovery.h"

#include "appcore/host/start/ExitMarker.h"
#include "appcore/host/start/HungCopy.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "documents/recovery/RecoveryFiles.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "localization/R.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QWidget>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// A bound file larger than this is not read to compare it: the tab comes back as a copy.
constexpr std::int64_t RecoveryBoundFileLimit = 64LL * 1024 * 1024;

// Shown where the user turns the offer down without starting afresh: `enabled_` then stays false
// for this run, and the files of the last run are left as they were.
const char* const RecoveryUnavailable = "Восстановление вкладок недоступно. Перезапустите программу";

// The file the tab was bound to, still holding the bytes the tab was bound to; none for any other
// outcome, a failure to check or read it included.
std::optional<Paths::Selection> RecoveryUnchangedFile(const RecoveredTab& tab)
{
    // Without both a path and the hash of its bytes nothing can be compared. A tab that was never
    // saved ends here, and so does one whose bound hash was not recorded.
    if (!tab.Path || !tab.BoundHash) {
        return std::nullopt;
    }
    try {
        Paths::Selection file(*tab.Path, false);
        // The text of this exception reaches nobody: whatever it is thrown for, the catch below
        // turns it into "no file", and the tab then comes back as a copy.
        const auto refused = [] { return std::make_exception_ptr(InvalidDataError("recovery bound file")); };
        const std::optional<std::vector<unsigned char>> bytes
            = Paths::ReadBounded(file.Path(), RecoveryBoundFileLimit, refused, refused, refused, true);
        // The content decides, not the file's time: a file rewritten with the same bytes still
        // counts as unchanged, while one differing byte makes the tab a copy.
        if (!bytes || ValueRules::Hash(*bytes) != *tab.BoundHash) {
            return std::nullopt;
        }
        return file;
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the file. Taken as "changed", it would detach
        // the tab from a good file, so it fails the whole restore instead.
        throw;
    } catch (...) {
        return std::nullopt;
    }
}

// Strips the closing stops so that the caller can add its own: "Нет доступа." becomes "Нет
// доступа", and a text of stops alone becomes empty. Comparing bytes is enough in UTF-8, where '.'
// is not part of a longer character.
std::string RecoveryWithoutStops(std::string text)
{
    while (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

}

QCoro::Task<> SessionRecovery::BeginOffer()
{
    // The first call starts the offer; later ones, even after it ended, find `offerDone_` set and
    // await the same future. It is set before the offer starts, so a call made meanwhile cannot
    // start a second one.
    if (!offerDone_) {
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        offerDone_ = done->future();
        ExceptionFence::Guard(services_.Context(), &services_.Window(), OfferAfterOpening(done));
    }
    // A copy on the coroutine's frame, because the part with its `offerDone_` may be destroyed
    // while this waits.
    const QFuture<void> done = *offerDone_;
    const std::weak_ptr<const bool> alive = alive_;
    co_await done;
    // The order matters: `offerFailure_` is a member and may be read only while the part lives.
    // When the window went, the await ends without an exception of the offer.
    if (!alive.expired() && offerFailure_) {
        std::rethrow_exception(offerFailure_);
    }
}

QCoro::Task<> SessionRecovery::OfferAfterOpening(std::shared_ptr<QPromise<void>> done)
{
    // Set before the first wait, so the time until the window is painted already counts as a
    // running offer and `UpToDate` does not hold during it.
    offerRunning_ = true;
    const std::weak_ptr<const bool> alive = alive_;
    // After the opened window's layout and first painting.
    auto passed = std::make_shared<QPromise<void>>();
    passed->start();
    const QFuture<void> loaded = passed->future();
    services_.Context().Styles().Dispatcher().Post(UiPriority::Loaded, [passed] { passed->finish(); });
    co_await loaded;
    if (alive.expired()) {
        co_return;
    }
    try {
        co_await Offer(false);
    } catch (...) {
        if (!alive.expired()) {
            // Kept instead of thrown, since nobody awaits this coroutine for its result: each
            // `BeginOffer` rethrows it after the future is finished.
            offerFailure_ = std::current_exception();
        }
    }
    // Finished after a failure too, or the callers of `BeginOffer` would wait on. It touches only
    // the shared promise, so it holds even when the part went during the offer.
    done->finish();
}

// Reads the files once into `capture`, decides by the exit marker or the user's answer, and then
// restores, starts afresh or leaves recovery off. `restoreWithoutAsking` is the second pass, after
// the user chose the previous generation in the error dialog.
QCoro::Task<> SessionRecovery::Offer(bool restoreWithoutAsking)
{
    StopTimer();
    offerRunning_ = true;
    enabled_ = false;
    const std::weak_ptr<const bool> alive = alive_;
    const std::string folder = SessionsFolder();
    std::optional<RecoveryContext> capture;
    std::vector<Workspace> restored;
    std::exception_ptr failure;
    try {
        const RecoveryFiles files;
        capture = files.Capture(folder);
        indexHash_.reset();
        if (capture->Current) {
            // The hash comes from the captured bytes, not from a second read, so it belongs to the
            // same state as the record loaded next. Without a current index it stays empty.
            indexHash_ = ValueRules::Hash(*capture->Current);
        }
        const std::optional<RecoveryRecord> record = files.LoadCaptured(*capture);
        // Nothing to bring back, so nothing to ask: writing may begin at once.
        if (!record || record->Tabs.empty()) {
            enabled_ = true;
        } else {
            QWidget* owner = shell_.DialogOwner();
            // On the second pass the marker is passed over. It still tells of the last run, and a
            // "quit" in it would drop the tabs the user has just asked for.
            const std::string marker = restoreWithoutAsking ? std::string() : LastExit();
            // The files belong to the other copy. `enabled_` stays false here, and
            // `otherCopyRunning_` keeps the end of the offer from overwriting that copy's marker.
            if (ExitMarker::OtherCopy(marker)) {
                otherCopyRunning_ = true;
                services_.ShowStatus(QStringLiteral("Ziver Quorin уже открыта. Продолжите работу в открытом окне программы."));
            } else if (marker == "quit") {
                // Reached when the files still hold tabs although the last run ended with "quit".
                // They are not offered; a fresh session is started from the verified capture.
                files.Verify(*capture);
                ApplyChoice(capture, "preserve");
            } else {
                std::optional<std::string> choice;
                // After "quit-keep" the user has already decided, so the tabs return without a
                // question.
                if (restoreWithoutAsking || marker == "keep") {
                    choice = "restore";
                } else {
                    choice = co_await ChooseSession(owner);
                    if (alive.expired()) {
                        co_return;
                    }
                }
                if (!choice) {
                    services_.ShowStatus(QString::fromUtf8(RecoveryUnavailable));
                } else {
                    // The question may have stood open for long while the files changed. The
                    // capture is checked again before the answer is acted on, and an exception
                    // leads to the error choice.
                    files.Verify(*capture);
                    if (*choice == "discard") {
                        std::string id = "recovery-discard";
                        std::string message = "Начать без восстановления вкладок?";
                        std::string confirm = "Начать заново";
                        std::optional<std::string> title = "Восстановление вкладок";
                        const bool confirmed = co_await Dialogs::Confirm(services_.Context(), owner, std::move(id), std::move(message),
                            std::move(confirm), true, std::move(title));
                        if (alive.expired()) {
                            co_return;
                        }
                        // Declining the confirmation ends like a cancel: no fresh session is
                        // started and recovery stays off.
                        if (confirmed) {
                            ApplyChoice(capture, "preserve");
                        } else {
                            services_.ShowStatus(QString::fromUtf8(RecoveryUnavailable));
                        }
                    } else {
                        co_await RestoreTabs(*record, restored);
                        if (alive.expired()) {
                            co_return;
                        }
                    }
                }
            }
        }
    } catch (...) {
        // Only stored here, because C++ forbids `co_await` inside a catch handler and the error
        // choice has to await a dialog.
        failure = std::current_exception();
    }
    if (failure) {
        if (alive.expired()) {
            co_return;
        }
        // `RestoreTabs` removes each tab from `restored` once the strip has it, so these are the
        // ones nobody else would close. Tabs already in the strip stay open.
        for (const Workspace& tab : restored) {
            tab->Session->Close();
        }
        restored.clear();
        const bool again = co_await Failed(failure);
        if (alive.expired()) {
            co_return;
        }
        if (again) {
            // That offer ends as every offer does.
            co_await Offer(true);
            co_return;
        }
    }
    // Every ending but a vanished window comes here, cancel and failure included. The flag goes
    // first, since by the rule of `ExitMarkerAllowed` the marker may be written only once the
    // offer is over.
    offerRunning_ = false;
    if (!otherCopyRunning_) {
        // Replaces the last run's marker, which is why `LastExit` had to be read earlier in the
        // offer.
        MarkExit(ExitMarker::RunningText());
    }
}

QCoro::Task<std::optional<std::string>> SessionRecovery::ChooseSession(QWidget* owner)
{
    std::string message = "Найдены автоматически сохранённые документы";
    // The time is optional: without it the question reads "Найдены автоматически сохранённые
    // документы. Восстановить их?".
    if (const std::optional<std::string> written = HungCopy::LastAutosave(SessionsFolder())) {
        message += " в " + *written;
    }
    message += ". Восстановить их?";
    std::string id = "recovery-session";
    std::string title = "Восстановление документов";
    std::vector<DialogAnswer> answers;
    answers.push_back({"restore", "Восстановить"});
    answers.push_back({"discard", "Не восстанавливать"});
    answers.push_back({"cancel", "Отмена"});
    const std::string answer
        = co_await Dialogs::Choice(services_.Context(), owner, std::move(id), std::move(title), std::move(message), std::move(answers));
    if (answer == "cancel") {
        co_return std::nullopt;
    }
    co_return answer;
}

// Turns recovery off first and on again only after a fresh session was published. Each other way
// out, exceptions included, leaves it off.
void SessionRecovery::ApplyChoice(const std::optional<RecoveryContext>& capture, const std::string& choice)
{
    StopTimer();
    enabled_ = false;
    if (choice == "cancel") {
        return;
    }
    if (!capture) {
        throw InvalidOperationError("Не удалось начать новый сеанс. Повторите попытку");
    }
    const RecoveryFiles files;
    if (choice == "previous") {
        // The offer that follows decides.
        files.RestorePreviousPreserving(SessionsFolder(), capture);
        return;
    }
    if (choice != "preserve") {
        throw InvalidOperationError("Неизвестный выбор восстановления");
    }
    const RecoveryFiles::ResetResult fresh = files.StartFreshPreserving(SessionsFolder(), capture);
    // Not published means there is no new index to build on, so the reason is shown and recovery
    // stays off.
    if (!fresh.Published) {
        services_.ShowStatus(QString::fromStdString(fresh.Message));
        return;
    }
    indexHash_ = fresh.IndexHash;
    enabled_ = true;
    // The next change is written, whatever was written before.
    written_.reset();
    services_.ShowStatus(QStringLiteral("Начат новый сеанс"));
}

// Makes all sessions first, then checks ids, and only then touches the strip, so a failure in the
// first two steps leaves the open tabs alone. Both references point into the frame of `Offer`,
// which is suspended on this task, so they outlast the awaits.
QCoro::Task<> SessionRecovery::RestoreTabs(const RecoveryRecord& record, std::vector<Workspace>& restored)
{
    // A label opened since the start (from the command line or a hand-over) stays in front.
    const Workspace front = shell_.ActiveTab();
    // One file, one tab: a tab opened since the start for a file of the last run gives its place to
    // the restored tab, which holds all that tab read and the changes of the last run; a tab that
    // holds changes of its own keeps the file, and the restored one comes back as a copy. So does a
    // second tab of the last run for one file, unless it holds nothing the first does not.
    std::vector<std::pair<Workspace, Workspace>> replacing;
    std::vector<std::string> copies;
    for (const RecoveredTab& recovered : record.Tabs) {
        std::optional<Paths::Selection> file = RecoveryUnchangedFile(recovered);
        const bool restoredAlready = file && std::ranges::any_of(restored, [&file](const Workspace& tab) {
            return Paths::SameDocumentPath(tab->Session->Target() ? std::optional(tab->Session->Target()->Path()) : std::nullopt, file->Path());
        });
        // With two unchanged tabs of one file the second is dropped. If the second is dirty, it
        // goes on, loses its file below and comes back as a copy, listed in the closing message.
        if (restoredAlready && !recovered.Dirty) {
            continue;
        }
        Workspace held = file ? shell_.Holding(*file) : nullptr;
        if (restoredAlready || (held && held->Session->Dirty())) {
            file.reset();
            held = nullptr;
        }
        // A tab that had no path to begin with is not a copy: it is not listed and keeps its
        // recorded dirty state.
        const bool copy = recovered.Path && !file;
        if (copy) {
            copies.push_back(ValueRules::S(recovered.Document, "title"));
        }
        auto session = std::make_shared<DocumentSession>(services_.Author().Shaper());
        try {
            // A copy whose file changed or went is now the only one: closing it must ask.
            session->Recover(recovered.Document, file, recovered.Dirty || copy,
                file ? recovered.BoundHash : std::optional<std::string>());
        } catch (...) {
            // The session is not in `restored` yet, so the clean-up in `Offer` would miss it.
            session->Close();
            throw;
        }
        const std::string id = recovered.Id.empty() ? Orvane::Core::GuidText::New() : recovered.Id;
        restored.push_back(std::make_shared<EditorWorkspace>(EditorWorkspace {id, std::move(session), {}, 1.0, std::nullopt}));
        if (held) {
            replacing.emplace_back(std::move(held), restored.back());
        }
    }
    for (const Workspace& tab : restored) {
        // Tabs are told apart by id, so a clash with an open one fails the restore before anything
        // is put in the strip.
        if (std::ranges::any_of(shell_.Tabs(), [&tab](const Workspace& open) { return open->Id == tab->Id; })) {
            throw InvalidOperationError("Эта этикетка уже открыта");
        }
    }
    const auto named = std::ranges::find_if(restored, [&record](const Workspace& tab) { return record.Active && tab->Id == *record.Active; });
    // The tab in front wins, then the one active in the last run, then the first. `front()` is
    // valid: `Offer` passes a record with tabs, and the first of them cannot be skipped as a
    // duplicate.
    Workspace target = front ? front : named != restored.end() ? *named : restored.front();
    std::vector<Workspace> appended;
    for (const Workspace& tab : restored) {
        if (std::ranges::none_of(replacing, [&tab](const auto& pair) { return pair.second == tab; })) {
            appended.push_back(tab);
        }
    }
    shell_.AppendTabs(appended);
    // The strip holds these now. A later failure must close only the tabs still waiting to replace
    // another.
    std::erase_if(restored, [&appended](const Workspace& tab) { return std::ranges::find(appended, tab) != appended.end(); });
    const std::weak_ptr<const bool> alive = alive_;
    for (const auto& [held, by] : replacing) {
        // When the tab in front is itself replaced, its successor is shown instead.
        if (held == target) {
            target = by;
        }
        // Refused, both tabs stay: nothing the restored one holds is lost.
        QCoro::Task<bool> replacement = shell_.ReplaceTab(held, by);
        co_await std::move(replacement);
        if (alive.expired()) {
            co_return;
        }
        std::erase(restored, by);
    }
    QCoro::Task<bool> switching = shell_.SwitchWorkspace(target);
    co_await std::move(switching);
    if (alive.expired()) {
        co_return;
    }
    shell_.RefreshTabs();
    services_.ShowEditor();
    // Weak, so that the posted call does not keep a closed tab alive. By the time it runs the user
    // may have switched or closed the tab, hence the checks before fitting.
    const std::weak_ptr<EditorWorkspace> weak = target;
    QWidget* window = &services_.Window();
    services_.Context().Styles().Dispatcher().Post(UiPriority::Background, services_.Context(), window, [this, weak, window] {
        const Workspace shown = weak.lock();
        if (shown && shown == shell_.ActiveTab() && window->isVisible()) {
            shell_.FitEditorDocument();
        }
    });
    // Turned on only with the tabs in place: a write before that could replace the last run's
    // files with a half-restored set.
    enabled_ = true;
    if (!copies.empty()) {
        std::string text = Dialogs::WithList(
            "Вкладки восстановлены как копии.\nИсходные файлы недоступны или изменены. Сохраните копии под новым именем.", copies);
        std::optional<std::string> title = "Восстановление вкладок";
        std::string close = "Понятно";
        // Awaited, so the offer counts as running until the message is closed, though recovery is
        // already on.
        co_await Dialogs::Message(services_.Context(), &services_.Window(), std::move(text), std::move(title), std::move(close));
    }
}

// Reports the failure and asks what to do. Only "previous" returns true, which sends `Offer` round
// again; "preserve" starts a fresh session, and cancel leaves recovery off.
QCoro::Task<bool> SessionRecovery::Failed(std::exception_ptr failure)
{
    enabled_ = false;
    const std::weak_ptr<const bool> alive = alive_;
    try {
        const std::string reason = R::Error(failure);
        services_.Error(std::make_exception_ptr(InvalidOperationError("Не удалось восстановить вкладки. " + RecoveryWithoutStops(reason)
            + ". В окне восстановления выберите «Вернуть прошлую копию».")));
        const std::vector<std::string> reasons {reason};
        std::string id = "recovery-error";
        std::string title = "Восстановление вкладок";
        std::string message = Dialogs::WithList("Не удалось восстановить вкладки", reasons);
        std::vector<DialogAnswer> answers;
        answers.push_back({"previous", "Вернуть прошлую копию"});
        answers.push_back({"preserve", "Начать новый сеанс"});
        answers.push_back({"cancel", "Отмена"});
        const std::string answer = co_await Dialogs::Choice(
            services_.Context(), shell_.DialogOwner(), std::move(id), std::move(title), std::move(message), std::move(answers));
        if (alive.expired()) {
            co_return false;
        }
        // Taken as the files are now: the capture of the offer is stale whenever they changed
        // since, and the choice would then always fail.
        const std::optional<RecoveryContext> capture = RecoveryFiles().Capture(SessionsFolder());
        if (answer == "previous") {
            ApplyChoice(capture, "previous");
            co_return true;
        }
        if (answer == "preserve") {
            ApplyChoice(capture, "preserve");
        }
    } catch (...) {
        if (alive.expired()) {
            co_return false;
        }
        // The exception may come after `ApplyChoice` had turned recovery on, so it is turned off
        // again. The error is shown, not passed on, and the offer ends normally.
        enabled_ = false;
        services_.Error(std::make_exception_ptr(InvalidOperationError(
            "Прежние записи сохранены; восстановление не завершено: " + R::Error(std::current_exception()))));
    }
    co_return false;
}

}
