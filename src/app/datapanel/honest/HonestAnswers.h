// The store's answer the data panel shows: the last one kept and shown while the next is read on a
// worker, so that another copy's write never stalls the window with a parse of the whole store.
#pragma once

#include "appcore/codes/store/LoadedFilesCache.h"
#include "appcore/codes/store/StoreAnswer.h"

#include <QFuture>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Tamsel {

class UiContext;

// UI thread only; the cache outlives it.
class HonestAnswers {
public:
    // Runs on a worker.
    using Read = std::function<StoreAnswer()>;

    // `answered` runs on the UI thread once a newer answer is kept.
    HonestAnswers(UiContext& context, LoadedFilesCache& cache, std::function<void()> answered);
    // Waits for the reads under way: they read the cache.
    ~HonestAnswers();
    HonestAnswers(const HonestAnswers&) = delete;
    HonestAnswers& operator=(const HonestAnswers&) = delete;

    // The last answer, empty before the first arrives; shared, for what counts after the panel's
    // refresh.
    const std::shared_ptr<const StoreAnswer>& Last() const noexcept { return last_; }
    // A read begins when the files on disk moved on since the last read began; a later read's
    // answer wins over any earlier one still under way.
    void Follow();
    bool Reading() const;
    // Tests read through their own hand, to hold a read or see its thread.
    void ReadWith(Read read) { read_ = std::move(read); }

private:
    QCoro::Task<> Fetch(std::uint64_t ticket, QFuture<StoreAnswer> reading);

    UiContext& context_;
    LoadedFilesCache& cache_;
    std::function<void()> answered_;
    Read read_;
    std::shared_ptr<const StoreAnswer> last_ = std::make_shared<const StoreAnswer>();
    std::optional<LoadedFilesCache::Generation> asked_;
    std::uint64_t ticket_ = 0;
    // Reads begun whose answer was not taken or dropped yet.
    int unanswered_ = 0;
    // By ticket, until their answer is taken; the destructor waits for them.
    std::map<std::uint64_t, QFuture<StoreAnswer>> reads_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
