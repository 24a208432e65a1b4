// Watched table files: every 3 seconds one pass looks at each watched table's file on a worker,
// waits for a changed file to settle (the same length and write time at two passes) and imports it
// again through the data panel's file refresh; what stands in the way is shown on the table's row.
#pragma once

#include "appcore/sources/WatchDecision.h"
#include "toolkit/context/UiTimer.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class LabelSources;
class UiContext;
class UiDispatcher;

// UI thread only; the sources and the dispatcher outlive it.
class ShellWatcher {
public:
    // What the watcher needs of the data panel.
    struct Panel {
        // The table read again from its file and stored over its data set (the panel's file
        // refresh without choosing a file): it clears or sets the table's problem itself.
        std::function<QCoro::Task<>(std::string tableId)> Refresh;
        // "Файл не найден: …" when the table's file is gone.
        std::function<std::optional<std::string>(const std::string& tableId)> Missing;
        // The panel's cached state dropped and the panel rebuilt.
        std::function<void()> Changed;
    };

    static constexpr std::chrono::seconds Interval {3};
    static constexpr std::chrono::seconds RetryDelay {10};
    // Other parts wait for a file that shows exactly this text: it must not vary.
    static const std::string& Waiting();
    // "Файл занят другой программой. Повтор через 10 с".
    static const std::string& Busy();

    ShellWatcher(LabelSources& sources, UiContext& context, UiDispatcher& dispatcher, Panel panel);
    ~ShellWatcher();
    ShellWatcher(const ShellWatcher&) = delete;
    ShellWatcher& operator=(const ShellWatcher&) = delete;

    // The table's problem set (none: removed); the panel is rebuilt only when the text changed.
    void Problem(const std::string& tableId, const std::optional<std::string>& text);
    // The timer started the first time; nothing afterwards.
    void StartWatching();
    // The running pass, or a new one: ticks and callers never run two at once.
    QCoro::Task<> PollWatched();
    // True when the table was imported again and shows no problem.
    QCoro::Task<bool> ReadWatched(std::string tableId, std::string path);
    // What the watcher knows of the table, for watching switched on or off.
    void Forget(const std::string& tableId);

private:
    struct Pass {
        QPromise<void> Done;
        std::exception_ptr Failure;
    };
    struct Watched {
        std::string Id;
        std::string Path;
    };

    void Tick();
    QCoro::Task<> PollWatchedFiles();
    QCoro::Task<> Handle(const Watched& table, const FileLook& look);

    LabelSources& sources_;
    UiContext& context_;
    UiDispatcher& dispatcher_;
    Panel panel_;
    std::map<std::string, WatchState> states_;
    // On the dispatcher's clock, which tests step.
    std::map<std::string, std::chrono::steady_clock::time_point> retries_;
    std::shared_ptr<Pass> pass_;
    bool started_ = false;
    UiTimer timer_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
