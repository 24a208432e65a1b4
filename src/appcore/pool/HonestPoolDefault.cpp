// The process's default pool over the profile's store, the background tick that keeps at most one
// synchronisation running, and the last flush before a workspace session ends.
#include "appcore/pool/HonestPool.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/host/faults/AppFaults.h"
#include "appcore/pool/WorkspaceDevice.h"
#include "core/json/ValueRules.h"
#include "core/services/ServiceSlot.h"
#include "core/services/TamselError.h"
#include "platform/system/SystemDescription.h"
#include "rendering/pdf/CancelledError.h"

#include <atomic>
#include <filesystem>
#include <list>

namespace Tamsel {
namespace {

// The profile's store with the program's rules and sealing.
struct ProfileStore {
    // The order matters: services is built from rules and store from services, and they are
    // destroyed in reverse.
    HonestStoreCodeRules rules;
    HonestCodeStore::Services services {HonestCodeVault::Object(), rules, nullptr,
        [] { return Orvane::Platform::SystemDescription::ComputerName(); }};
    HonestCodeStore store {HonestCodeStore::DefaultPath(), services};
};

// The failures a background pool run expects and swallows; true when `failure` is one.
bool Expected(const std::exception_ptr& failure)
{
    // Rethrown only to sort it by type; whatever is outside the listed types gives false.
    try {
        std::rethrow_exception(failure);
    } catch (const Orvane::Platform::IoError&) {
    } catch (const std::filesystem::filesystem_error&) {
    } catch (const InvalidDataError&) {
    } catch (const TamselError&) {
    } catch (const CancelledError&) {
    } catch (const JsonParseError&) {
    } catch (...) {
        return false;
    }
    return true;
}

// Owns the process's pool, the one background tick and the sign-out workers. lock_ guards the
// pointers and threads, while ticking_ is atomic so that a second tick is turned away without
// waiting for the lock.
class DefaultPools {
public:
    ~DefaultPools() { End(); }

    std::shared_ptr<HonestPool> Pool()
    {
        const std::scoped_lock guard(lock_);
        // A replacement wins over the profile's pool, which stays cached behind it.
        if (replaced_) {
            return replaced_;
        }
        const std::string path = HonestCodeStore::DefaultPath();
        // A changed default path gets a new pool; callers still holding the old one keep it alive.
        if (!cached_ || cached_->Store().Path() != path) {
            const auto owner = std::make_shared<ProfileStore>();
            // The aliasing pointer points at the store but owns the whole ProfileStore, so the
            // rules live as long as the store.
            cached_ = std::make_shared<HonestPool>(std::shared_ptr<const HonestCodeStore>(owner, &owner->store),
                WorkspaceClient::Services {[] { return WorkspaceDevice::Identity(); }, {}});
        }
        return cached_;
    }

    void Replace(std::shared_ptr<HonestPool> pool)
    {
        const std::scoped_lock guard(lock_);
        replaced_ = std::move(pool);
    }

    // False when one runs already.
    bool StartTick(std::function<void(std::stop_token)> work)
    {
        // The exchange tests and sets in one step, so of two callers at once just one starts a
        // thread; the other's tick is dropped, not queued.
        if (ticking_.exchange(1) == 1) {
            return false;
        }
        const std::scoped_lock guard(lock_);
        // The last tick cleared the flag as its very last step: this join is at once.
        tick_ = std::jthread([this, work = std::move(work)](std::stop_token stop) {
            work(stop);
            ticking_.exchange(0);
        });
        return true;
    }

    // Keeps the worker until the services end; finished ones are let go.
    void Keep(std::jthread worker, std::shared_ptr<std::atomic<bool>> finished)
    {
        const std::scoped_lock guard(lock_);
        // A worker sets its flag as its last step, so destroying its thread here joins with next
        // to no wait.
        workers_.remove_if([](const Worker& one) { return one.finished->load(); });
        workers_.push_back({std::move(worker), std::move(finished)});
    }

    // Background work is stopped and waited for before the services it uses go.
    void End()
    {
        // The threads are moved out under the lock but joined after its release, when these locals
        // go: a tick calls Default, which takes the same lock, and joining it inside would
        // deadlock.
        std::jthread tick;
        std::list<Worker> workers;
        {
            const std::scoped_lock guard(lock_);
            tick = std::move(tick_);
            workers = std::move(workers_);
        }
    }

private:
    struct Worker {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    std::mutex lock_;
    std::shared_ptr<HonestPool> cached_;
    std::shared_ptr<HonestPool> replaced_;
    std::atomic<int> ticking_ {0};
    std::jthread tick_;
    std::list<Worker> workers_;
};

using DefaultSlot = Orvane::Core::ServiceSlot<DefaultPools, &DefaultPools::End>;

}

std::shared_ptr<HonestPool> HonestPool::Default()
{
    return DefaultSlot::Installed()->Pool();
}

void HonestPool::ReplaceDefault(std::shared_ptr<HonestPool> pool)
{
    DefaultSlot::Installed()->Replace(std::move(pool));
}

bool HonestPool::Active()
{
    return Default()->Store().Pooled();
}

void HonestPool::Tick(bool refresh) { TickInBackground(refresh, false); }

void HonestPool::TickIfBound() { TickInBackground(false, true); }

// With onlyBound an unbound store ends the tick before any maintenance or request. An exception
// leaving the thread would end the process, so all are caught: expected ones are dropped and the
// others go to AppFaults.
void HonestPool::TickInBackground(bool refresh, bool onlyBound)
{
    DefaultSlot::Installed()->StartTick([refresh, onlyBound](std::stop_token stop) {
        try {
            const auto pool = Default();
            if (onlyBound && !pool->Store().Pooled()) {
                return;
            }
            pool->Store().MaintainRetention();
            pool->Synchronize(refresh, stop);
        } catch (...) {
            if (!Expected(std::current_exception())) {
                AppFaults::Remember(std::current_exception());
            }
        }
    });
}

std::jthread HonestPool::SystemTimer(std::chrono::milliseconds after, std::stop_source source)
{
    return std::jthread([after, source](std::stop_token ended) mutable {
        std::mutex lock;
        std::condition_variable_any never;
        std::unique_lock guard(lock);
        // The predicate is never true, so the wait ends when the time runs out or when ended is
        // stopped. Destroying the returned thread therefore wakes it at once and leaves the source
        // alone.
        never.wait_for(guard, ended, after, [] { return false; });
        if (!ended.stop_requested()) {
            source.request_stop();
        }
    });
}

// Runs the flush on a worker and waits for its end or the limit, whichever comes first. Station
// and salt come from the stored section, so Open is not needed, and nothing happens unless that
// section names exactly this workspace.
void HonestPool::BeforeSignOut(std::string_view workspace, const Timer& timer)
{
    const auto defaults = DefaultSlot::Installed();
    const auto shared = defaults->Pool();
    const auto section = shared->Store().PoolSnapshot();
    if (!section) {
        return;
    }
    const auto bound = section->find("workspace");
    if (bound == section->end() || !bound->is_string() || bound->get_ref<const std::string&>() != workspace) {
        return;
    }
    struct Outcome {
        std::mutex lock;
        std::condition_variable_any done;
        std::exception_ptr failure;
        bool finished = false;
    };
    // Shared with the worker, which may still be running after this method has returned at the
    // limit.
    const auto outcome = std::make_shared<Outcome>();
    const auto finished = std::make_shared<std::atomic<bool>>(false);
    std::stop_source limit;
    // Destroying this thread ends the timing, so it is held until the method returns.
    const std::jthread timing = timer(std::chrono::duration_cast<std::chrono::milliseconds>(SignOutLimit), limit);
    // A pool of its own: the default pool's lock is not entered.
    auto own = std::make_shared<HonestPool>(shared->store_, shared->services_);
    std::jthread worker([own, section = *section, outcome, finished, stop = limit.get_token()] {
        try {
            const std::string station = Orvane::Core::ValueRules::S(section, "station");
            const std::string salt = Orvane::Core::ValueRules::S(section, "salt");
            own->Store().QueueUnusedPoolReturns(station, std::chrono::milliseconds(0));
            own->FlushPrinted(station, salt, stop);
            own->FlushReturns(station, salt, stop);
        } catch (...) {
            if (!Expected(std::current_exception())) {
                outcome->failure = std::current_exception();
            }
        }
        {
            const std::scoped_lock guard(outcome->lock);
            outcome->finished = true;
        }
        outcome->done.notify_all();
        finished->store(true);
    });
    defaults->Keep(std::move(worker), finished);
    std::unique_lock guard(outcome->lock);
    // At the limit the wait gives false unless the worker has finished, so failure is read only
    // once the worker is done writing it.
    if (outcome->done.wait(guard, limit.get_token(), [&] { return outcome->finished; }) && outcome->failure) {
        std::rethrow_exception(outcome->failure);
    }
}

}
