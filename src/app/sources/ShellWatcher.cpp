// The watcher of table files: its timer, its passes one at a time, the looks on a worker and the
// decisions applied on the UI thread.
#include "sources/ShellWatcher.h"

#include "core/json/Json.h"
#include "platform/IoError.h"
#include "platform/files/InputFile.h"
#include "sources/LabelSources.h"
#include "sources/SourceConnections.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiDispatcher.h"

#include <qcoro/qcorofuture.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace Tamsel {

namespace {

// Polls watched table files on a repeating timer. Each tick starts a pass or joins the running
// one: PollWatchedFiles collects the tables and looks at their files on a worker, then Handle lets
// DecideWatch choose between showing a problem, waiting, and reading the file through the panel's
// refresh. States and retry times are kept between passes. The coroutines may outlast the watcher,
// so they hold a weak reference to alive_ and test it after a wait before touching members.
const std::string WatchedAccessRefused = "Нет доступа к файлу. Проверьте права на папку.";

}

const std::string& ShellWatcher::Waiting()
{
    static const std::string text = "Ожидание записи файла";
    return text;
}

const std::string& ShellWatcher::Busy()
{
    // The number comes from RetryDelay, which Handle also adds to the clock after a failed read,
    // so the text and the real wait change together.
    static const std::string text = "Файл занят другой программой. Повтор через " + std::to_string(RetryDelay.count()) + " с";
    return text;
}

ShellWatcher::ShellWatcher(LabelSources& sources, UiContext& context, UiDispatcher& dispatcher, Panel panel)
    : sources_(sources)
    , context_(context)
    , dispatcher_(dispatcher)
    , panel_(std::move(panel))
{
}

ShellWatcher::~ShellWatcher() = default;

void ShellWatcher::Problem(const std::string& tableId, const std::optional<std::string>& text)
{
    std::map<std::string, std::string>& problems = sources_.TableProblems();
    const auto found = problems.find(tableId);
    // Copied before the map is changed, as the entry itself is overwritten or erased below.
    const std::optional<std::string> before = found == problems.end() ? std::nullopt : std::optional(found->second);
    if (text) {
        problems[tableId] = *text;
    } else if (found != problems.end()) {
        problems.erase(found);
    }
    // Setting the same text at two passes in a row rebuilds the panel once, and clearing a table
    // that had no problem does not rebuild it.
    if (before != text) {
        panel_.Changed();
    }
}

void ShellWatcher::StartWatching()
{
    if (started_) {
        return;
    }
    started_ = true;
    // The first pass comes one Interval (3 seconds) after the start, not at once; from then on
    // Tick arms the timer itself.
    timer_ = dispatcher_.After(Interval, UiPriority::Normal, [this] { Tick(); });
}

void ShellWatcher::Tick()
{
    // Armed again first, so that a long pass does not stretch the interval; the tick during a
    // pass joins it.
    timer_ = dispatcher_.After(Interval, UiPriority::Normal, [this] { Tick(); });
    ExceptionFence::Guard(context_, nullptr, PollWatched());
}

QCoro::Task<> ShellWatcher::PollWatched()
{
    if (pass_) {
        // This copy keeps the pass alive after its runner has reset pass_, so Failure can still be
        // read once the wait ends. A joining caller gets the same exception as the runner.
        const std::shared_ptr<Pass> running = pass_;
        QFuture<void> finished = running->Done.future();
        co_await finished;
        if (running->Failure) {
            std::rethrow_exception(running->Failure);
        }
        co_return;
    }
    const auto pass = std::make_shared<Pass>();
    pass->Done.start();
    pass_ = pass;
    const std::weak_ptr<const bool> alive = alive_;
    try {
        QCoro::Task<> polling = PollWatchedFiles();
        co_await std::move(polling);
    } catch (...) {
        // Kept rather than thrown here, so that a failed pass is also cleared and finished.
        // Otherwise joined callers would go on waiting and later ticks would join a pass that
        // never ends.
        pass->Failure = std::current_exception();
    }
    // Cleared before Done is finished, so a caller woken by the finish that polls again starts a
    // new pass instead of joining this one.
    if (!alive.expired() && pass_ == pass) {
        pass_.reset();
    }
    pass->Done.finish();
    if (pass->Failure) {
        std::rethrow_exception(pass->Failure);
    }
}

QCoro::Task<> ShellWatcher::PollWatchedFiles()
{
    std::vector<Watched> tables;
    const std::shared_ptr<const std::vector<Orvane::Core::Json>> items = sources_.LibraryItems();
    for (const Orvane::Core::Json& item : *items) {
        const auto found = item.find("id");
        if (found == item.end() || !found->is_string()) {
            continue;
        }
        const std::string& id = found->get_ref<const std::string&>();
        if (sources_.Watched(id)) {
            if (std::optional<std::string> path = sources_.TableFilePath(id)) {
                tables.push_back({id, std::move(*path)});
            }
        }
    }
    if (tables.empty()) {
        co_return;
    }
    std::vector<std::string> paths;
    for (const Watched& table : tables) {
        paths.push_back(table.Path);
    }
    const std::weak_ptr<const bool> alive = alive_;
    // The worker gets its own list of paths and touches nothing of the watcher. Looks come back in
    // the order of the paths, so looks[i] belongs to tables[i].
    QFuture<std::vector<FileLook>> looking = OnWorker([paths = std::move(paths)] {
        std::vector<FileLook> looks;
        for (const std::string& path : paths) {
            looks.push_back(FileLook::At(path));
        }
        return looks;
    });
    const std::vector<FileLook> looks = co_await looking;
    for (std::size_t index = 0; index < tables.size(); ++index) {
        // Tested before each table, because handling the one before may have waited for a whole
        // import.
        if (alive.expired()) {
            co_return;
        }
        QCoro::Task<> handling = Handle(tables[index], looks[index]);
        co_await std::move(handling);
    }
}

QCoro::Task<> ShellWatcher::Handle(const Watched& table, const FileLook& look)
{
    const std::string id = table.Id;
    const auto known = states_.find(id);
    const std::optional<WatchState> state = known == states_.end() ? std::nullopt : std::optional(known->second);
    const bool problem = sources_.TableProblems().contains(id) || panel_.Missing(id).has_value();
    const auto retry = retries_.find(id);
    const std::optional<std::chrono::steady_clock::time_point> retryAfter
        = retry == retries_.end() ? std::nullopt : std::optional(retry->second);
    const WatchDecision decision = DecideWatch(look, state, problem, retryAfter, dispatcher_.Clock().Now());
    // The new state is stored before any reading starts; a decision without a state makes the
    // table unknown again.
    if (decision.State) {
        states_[id] = *decision.State;
    } else {
        states_.erase(id);
    }
    switch (decision.Step) {
    case WatchStep::Unreadable:
        Problem(id, "Файл недоступен для чтения." + sources_.ShownSince(id));
        co_return;
    case WatchStep::FolderMissing:
        Problem(id, "Папка недоступна." + sources_.ShownSince(id));
        co_return;
    case WatchStep::Missing:
        // The watcher keeps no text of its own for a missing file; the panel's Missing supplies
        // those words.
        Problem(id, std::nullopt);
        co_return;
    case WatchStep::Changed:
        Problem(id, Waiting());
        co_return;
    case WatchStep::Nothing:
    case WatchStep::SeenOnce:
        co_return;
    case WatchStep::Read:
        break;
    }
    const std::weak_ptr<const bool> alive = alive_;
    QCoro::Task<bool> reading = ReadWatched(id, table.Path);
    const bool read = co_await std::move(reading);
    if (alive.expired()) {
        co_return;
    }
    if (read) {
        // A Read step has to come with a state. Only a successful import marks it as Read; after a
        // failure the state stored above stays and a retry time is set.
        WatchState done = *decision.State;
        done.Looks = WatchState::Read;
        states_[id] = done;
        retries_.erase(id);
    } else {
        retries_[id] = dispatcher_.Clock().Now() + RetryDelay;
    }
}

QCoro::Task<bool> ShellWatcher::ReadWatched(std::string tableId, std::string path)
{
    try {
        // Opened and closed at once, only to learn whether the file can be read before the panel's
        // refresh is started.
        Orvane::Platform::InputFile::Open(path).Close();
    } catch (const Orvane::Platform::IoError& failure) {
        const int code = failure.Code().value();
        if (code == EACCES || code == EPERM) {
            Problem(tableId, WatchedAccessRefused);
            co_return false;
        }
        // A file gone since the look is the refresh's to report; anything else is taken as held
        // by the program writing it.
        if (code != ENOENT && code != ENOTDIR) {
            Problem(tableId, Busy());
            co_return false;
        }
    }
    const std::weak_ptr<const bool> alive = alive_;
    QCoro::Task<> refreshing = panel_.Refresh(tableId);
    co_await std::move(refreshing);
    if (alive.expired()) {
        co_return false;
    }
    // A failed read keeps the panel's own text ("Не удалось прочитать …"): it says what is wrong.
    const auto found = sources_.TableProblems().find(tableId);
    // Refresh returns no result, so success is judged by what it leaves behind: no problem text
    // and no missing file.
    co_return found == sources_.TableProblems().end() && !panel_.Missing(tableId);
}

void ShellWatcher::Forget(const std::string& tableId)
{
    // With the state and retry time gone, the next pass treats the file as never seen.
    states_.erase(tableId);
    retries_.erase(tableId);
    Problem(tableId, std::nullopt);
}

}
