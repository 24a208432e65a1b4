// A file's removal from a store bound to no pool: the store's own, on a worker.
#include "codes/CodesWindowLinks.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "toolkit/context/OnWorker.h"

#include <qcoro/qcorofuture.h>

namespace Tamsel {

QCoro::Task<bool> LocalPoolLink::RemoveFile(HonestFile file, bool confirmed, std::stop_token)
{
    const HonestCodeStore* store = &store_;
    auto removing = OnWorker([store, file = std::move(file), confirmed] { return store->RemoveLoadedFile(file, confirmed); });
    co_return co_await removing;
}

}
