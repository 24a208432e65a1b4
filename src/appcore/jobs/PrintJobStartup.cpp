// The start's settlement of print jobs.
#include "appcore/jobs/PrintJobStartup.h"

#include "appcore/codes/CrossProcessLock.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/host/faults/ExpectedFailure.h"

#include <set>

namespace Tamsel::PrintJobStartup {

Found Load(const PrintJobStores& stores)
{
    // Stands outside the try block, so a failure of retention leaves Load as an exception and is
    // not reported as a problem of the job folder.
    stores.Codes.MaintainRetention();
    Found found;
    try {
        PrintJobStore::Loaded loaded = stores.Jobs.Offer();
        found.Jobs = std::move(loaded.runs);
        found.Problems = std::move(loaded.problems);
    } catch (const std::exception& problem) {
        // Only failures counted as expected turn into the folder's problem text; others are
        // rethrown unchanged to the caller.
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        found.Problems = {"папка заданий печати: " + std::string(problem.what())};
        return found;
    }
    if (found.Problems.empty()) {
        stores.Jobs.Prune();
    }
    return found;
}

std::string ProblemsText(std::size_t count, const std::string& folder)
{
    return "Не удалось прочитать задания печати: " + std::to_string(count)
        + ".\nЕсли печать прерывалась, проверьте напечатанные этикетки и напечатайте недостающие заново. Файлы "
          "заданий сохранены в папке «"
        + folder + "».";
}

bool RecoverExports(const PrintJobStores& stores)
{
    bool failed = false;
    // The callback receives a text for each failure but keeps just the fact that one happened. A
    // failure does not stop the loop: the reservations that were handed back are still finished,
    // with the counters passed along.
    for (const auto& reservation : stores.Codes.RecoverExports([&failed](const std::string&) { failed = true; })) {
        stores.Codes.FinishExport(reservation.History.Id, &stores.Counters);
    }
    return failed;
}

void SettleOrphans(const PrintJobStores& stores, const std::vector<PrintJob>& alive)
{
    std::set<std::string, std::less<>> loaded;
    for (const PrintJob& job : alive) {
        loaded.insert(job.Id);
    }
    // The predicate tells the store which jobs still have an owner. The loaded ids are asked
    // first, so the lock is probed only for jobs this process did not load.
    stores.Codes.Orphans([&](const std::string& id) {
        return loaded.contains(id) || CrossProcessLock::HeldElsewhere(stores.Jobs.LockOf(id));
    });
}

}
