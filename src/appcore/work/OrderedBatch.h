// Items of a batch made on several worker threads and taken by one consumer in their order.
#pragma once

#include "appcore/work/WorkRefusedError.h"
#include "appcore/work/WorkerThreads.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace Tamsel {

// What a batch runs on: how many threads, and how many items may be made but not yet taken.
struct BatchThreads {
    // 0: one per core of the machine.
    std::int32_t Threads = 0;
    // 0: two per thread, so that no thread waits while the consumer writes one item.
    std::int32_t InFlight = 0;

    // The machine's cores, at least one.
    static std::int32_t Cores();
    std::int32_t ThreadCount() const;
    std::int32_t InFlightCount() const;
    // The threads a batch of that many items starts: no more than it has items.
    std::int32_t WorkersFor(std::int32_t count) const;
};

// The consumer takes items first, first + 1, ... in order, each as soon as it is made; the workers
// make the next ones meanwhile, never more than InFlight ahead, so that memory stays bounded by a
// few items whatever the batch's length. A failure is the failure of its item: the items before it
// are taken as a one-thread run makes them, the failing one rethrows, and none after it is begun
// any more. The consumer checks its own cancellation between items, as it would alone; the end of
// the batch (taken through, failed or abandoned) stops the workers and joins them, so that no
// thread of the batch outlives it. The consumer is one thread; the producers run on the others.
template <typename Item>
class OrderedBatch {
public:
    using Produce = std::function<Item(std::int32_t index)>;
    // Called once on each worker thread before its first item: what it returns makes that thread's
    // items, so that everything it holds (a rendering session) belongs to that thread alone.
    using WorkerSetup = std::function<Produce()>;

    // Starts the workers for the items first..first + count - 1. Throws WorkRefusedError when the
    // threads shut down.
    OrderedBatch(WorkerThreads& threads, std::int32_t first, std::int32_t count, WorkerSetup setup,
                 BatchThreads shape = {})
        : next_(first)
        , taken_(first)
        , end_(first + count)
        , inFlight_(shape.InFlightCount())
        , slots_(std::size_t(inFlight_))
        , setup_(std::move(setup))
    {
        const std::int32_t workers = shape.WorkersFor(count);
        try {
            for (std::int32_t i = 0; i < workers; ++i) {
                workers_.push_back(threads.Submit([this](std::stop_token stop) { Work(stop); }));
            }
        } catch (...) {
            Finish();
            throw;
        }
    }

    OrderedBatch(const OrderedBatch&) = delete;
    OrderedBatch& operator=(const OrderedBatch&) = delete;

    ~OrderedBatch() { Finish(); }

    // The next item in order, waiting for it; rethrows its failure. Throws WorkRefusedError when
    // the threads shut down before it was made, std::out_of_range past the last item or the failure.
    Item Take()
    {
        std::unique_lock guard(lock_);
        if (taken_ >= end_) {
            throw std::out_of_range("the batch has no item left");
        }
        std::optional<Slot>& found = SlotOf(taken_);
        made_.wait(guard, [&] { return found.has_value() || refused_; });
        if (!found) {
            throw WorkRefusedError();
        }
        Slot slot = std::move(*found);
        found.reset();
        ++taken_;
        // One item's room: one waiting thread can claim it.
        room_.notify_one();
        if (slot.Failure) {
            std::rethrow_exception(slot.Failure);
        }
        return std::move(*slot.Value);
    }

private:
    struct Slot {
        std::optional<Item> Value;
        std::exception_ptr Failure;
    };

    void Work(const std::stop_token& shutdown)
    {
        std::stop_callback wake(shutdown, [this] {
            std::lock_guard guard(lock_);
            refused_ = true;
            room_.notify_all();
            made_.notify_all();
        });
        Produce produce;
        try {
            produce = setup_();
        } catch (...) {
            // The item this thread would have made first fails as the setup did.
            const std::exception_ptr failure = std::current_exception();
            Claim([&](std::int32_t) -> Item { std::rethrow_exception(failure); });
            return;
        }
        Claim(produce);
    }

    template <typename Make>
    void Claim(Make&& make)
    {
        std::unique_lock guard(lock_);
        for (;;) {
            room_.wait(guard, [&] { return done_ || refused_ || next_ >= end_ || next_ - taken_ < inFlight_; });
            if (done_ || refused_ || next_ >= end_) {
                return;
            }
            const std::int32_t index = next_++;
            guard.unlock();
            Slot slot;
            try {
                slot.Value.emplace(make(index));
            } catch (...) {
                slot.Failure = std::current_exception();
            }
            guard.lock();
            if (slot.Failure) {
                // Nothing after a failure is begun: a one-thread run would have stopped there.
                end_ = std::min(end_, index + 1);
            }
            SlotOf(index).emplace(std::move(slot));
            // The consumer waits for no other item.
            if (index == taken_) {
                made_.notify_one();
            }
        }
    }

    // An index is claimed only while it is fewer than InFlight past the one taken next, so no two
    // items in flight share a slot.
    std::optional<Slot>& SlotOf(std::int32_t index) { return slots_[std::size_t(index % inFlight_)]; }

    void Finish()
    {
        {
            std::lock_guard guard(lock_);
            done_ = true;
            room_.notify_all();
        }
        for (std::future<void>& worker : workers_) {
            worker.wait();
        }
        workers_.clear();
    }

    std::mutex lock_;
    std::condition_variable made_;
    std::condition_variable room_;
    std::int32_t next_;
    std::int32_t taken_;
    std::int32_t end_;
    const std::int32_t inFlight_;
    bool done_ = false;
    bool refused_ = false;
    // Made but not taken, in a ring of InFlight slots: nothing is allocated under the lock.
    std::vector<std::optional<Slot>> slots_;
    WorkerSetup setup_;
    std::vector<std::future<void>> workers_;
};

}
