// The marking-codes window's link to the workspace pool: its exchanges and removals on a worker.
#include "codes/CodesWindowLinks.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/pool/HonestPool.h"
#include "toolkit/context/OnWorker.h"

#include <qcoro/qcorofuture.h>

namespace Tamsel {

// Compares store paths, not objects: this link touches the pool only when both work on the same
// file.
bool WorkspacePoolLink::Serves() const
{
    return HonestPool::Default()->Store().Path() == store_.Path();
}

bool WorkspacePoolLink::Active() const
{
    return Serves() && HonestPool::Active();
}

void WorkspacePoolLink::Tick()
{
    if (Serves()) {
        HonestPool::Tick(true);
    }
}

void WorkspacePoolLink::TickIfBound()
{
    if (Serves()) {
        HonestPool::TickIfBound();
    }
}

QCoro::Task<> WorkspacePoolLink::Synchronize(std::stop_token stop)
{
    // A window over another store leaves the pool alone.
    if (!Serves()) {
        co_return;
    }
    auto synchronizing = OnWorker([pool = HonestPool::Default(), stop] {
        // The window lists the pool's counts: the feed is read too.
        pool->Synchronize(true, stop);
        // A value for the worker call to return; the awaiting side drops it.
        return true;
    });
    co_await synchronizing;
}

QCoro::Task<bool> WorkspacePoolLink::RemoveFile(HonestFile file, bool confirmed, std::stop_token stop)
{
    // An active pool over this store does the removal itself and gets the stop token. Otherwise
    // the store removes the file directly, and the token is not used.
    if (Active()) {
        auto removing = OnWorker([pool = HonestPool::Default(), file = std::move(file), confirmed, stop] {
            return pool->RemoveFile(file, confirmed, stop);
        });
        co_return co_await removing;
    }
    const HonestCodeStore* store = &store_;
    // The file is moved in only one of the two branches, since the first one returns.
    auto removing = OnWorker([store, file = std::move(file), confirmed] { return store->RemoveLoadedFile(file, confirmed); });
    co_return co_await removing;
}

}
