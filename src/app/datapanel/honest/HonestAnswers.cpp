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
    for (auto& [ticket, reading] : reads_) {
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
    const QFuture<StoreAnswer> reading = reads_.emplace(++ticket_, OnWorker(read_)).first->second;
    ++unanswered_;
    ExceptionFence::Guard(context_, nullptr, Fetch(ticket_, reading));
}

bool HonestAnswers::Reading() const
{
    return unanswered_ > 0;
}

QCoro::Task<> HonestAnswers::Fetch(std::uint64_t ticket, QFuture<StoreAnswer> reading)
{
    const std::weak_ptr<const bool> alive = alive_;
    // Taken out of the future, and every answer not kept freed on a worker: an answer holds every
    // key of the store's files, and freeing it here would take the window's time.
    std::shared_ptr<const StoreAnswer> answer;
    std::exception_ptr failure;
    try {
        co_await QFuture<void>(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // Taking the answer resets the future for every copy, and a reset one never finishes for the
    // destructor's wait.
    if (!alive.expired()) {
        reads_.erase(ticket);
    }
    if (!failure) {
        answer = std::make_shared<const StoreAnswer>(reading.takeResult());
    }
    if (alive.expired()) {
        ReleaseOnWorker(std::move(answer));
        co_return;
    }
    --unanswered_;
    if (failure) {
        std::rethrow_exception(failure);
    }
    // A later change is being read: its answer is the one to show.
    if (ticket != ticket_) {
        ReleaseOnWorker(std::move(answer));
        co_return;
    }
    ReleaseOnWorker(std::exchange(last_, std::move(answer)));
    answered_();
}

}
