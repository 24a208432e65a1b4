// The data panel's store answers: the look at the files on the UI thread, the read on a worker,
// the newest answer kept.
#include "datapanel/honest/HonestAnswers.h"

#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace Tamsel {

HonestAnswers::HonestAnswers(UiContext& context, LoadedFilesCache& cache, std::function<void()> answered)
    : context_(context)
    , cache_(cache)
    , answered_(std::move(answered))
    , read_([&cache] { return StoreAnswer::Read(cache); })
{
}

HonestAnswers::~HonestAnswers()
{
    for (QFuture<StoreAnswer>& reading : reads_) {
        try {
            reading.waitForFinished();
        } catch (...) {
            // Its failure had nobody left to show it to.
        }
    }
}

void HonestAnswers::Follow()
{
    // Only the files' status and the seal's header: no lock, no content.
    LoadedFilesCache::Generation now = cache_.Now();
    if (asked_ == now) {
        return;
    }
    asked_ = std::move(now);
    std::erase_if(reads_, [](const QFuture<StoreAnswer>& reading) { return reading.isFinished(); });
    reads_.push_back(OnWorker(read_));
    ++unanswered_;
    ExceptionFence::Guard(context_, nullptr, Fetch(++ticket_, reads_.back()));
}

bool HonestAnswers::Reading() const
{
    return unanswered_ > 0;
}

QCoro::Task<> HonestAnswers::Fetch(std::uint64_t ticket, QFuture<StoreAnswer> reading)
{
    const std::weak_ptr<const bool> alive = alive_;
    std::optional<StoreAnswer> answer;
    std::exception_ptr failure;
    try {
        answer = co_await reading;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) {
        co_return;
    }
    --unanswered_;
    if (failure) {
        std::rethrow_exception(failure);
    }
    // A later change is being read: its answer is the one to show.
    if (ticket != ticket_) {
        co_return;
    }
    // The answer it replaces holds every key of the store's files: freeing them here would take
    // the window's time.
    ReleaseOnWorker(std::exchange(last_, std::make_shared<const StoreAnswer>(std::move(*answer))));
    answered_();
}

}
