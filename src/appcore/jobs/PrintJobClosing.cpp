// Closing and resuming print jobs over their stores.
#include "appcore/jobs/PrintJobClosing.h"

#include "appcore/codes/store/StoreCodeLookup.h"

#include <algorithm>

namespace Tamsel::PrintJobClosing {
namespace {

// The codes of labels [from, to) as the store holds them now: all printed, which codes reserved
// for the job become only by it.
bool AllPrinted(const PrintJob& job, const PrintJobStores& stores, std::int32_t from, std::int32_t to)
{
    const auto content = stores.Codes.ReadQuery();
    const StoreCodeLookup lookup(*content);
    const std::vector<std::string> codes = job.CodesOf(from, to);
    // A code missing from the store counts as not printed, so one lost entry makes the whole
    // answer false. An empty range would give true, but MarkPrinted returns before it gets here
    // with one.
    return std::all_of(codes.begin(), codes.end(), [&lookup](const std::string& code) {
        const auto found = lookup.Locate(code);
        return found.Entry != nullptr && found.Entry->State == "printed";
    });
}

std::vector<FieldCounterStore::Change> CounterChanges(const std::vector<PrintJob::CounterMove>& moves)
{
    std::vector<FieldCounterStore::Change> changes;
    for (const PrintJob::CounterMove& move : moves) {
        // The change takes the address of the variable the move refers to, not of the move itself,
        // so that variable must outlive the exchange these changes are passed to.
        changes.push_back({&move.variable.get(), move.from, move.to});
    }
    return changes;
}

}

void MarkPrinted(const PrintJob& job, const PrintJobStores& stores, std::int32_t from, std::int32_t to)
{
    // Jobs without marking codes leave here too, so callers need not test for codes before
    // settling a batch.
    if (job.Codes.empty() || from >= to) {
        return;
    }
    const bool moved = stores.Codes.Move(job.CodesOf(from, to), "reserved", "printed", job.Id, std::nullopt);
    // A refused move is not yet a failure: an earlier call may have printed the same codes before
    // it was interrupted. The store is then read again, and the labels are remembered if their
    // codes turn out printed, which makes a repeated call harmless to the reprints.
    if (moved || AllPrinted(job, stores, from, to)) {
        stores.Reprints.RememberJob(job, from, to);
    }
}

void Close(PrintJob& job, const PrintJobStores& stores)
{
    // The labels taken as printed end here. With 40 sent, a batch in flight up to 60 and a total
    // of 100, this gives 60: codes of [40, 60) become printed and those of [60, 100) go free.
    // Without a batch it is 40, and [40, 40) is an empty range. It must be computed before the
    // pair is cleared below.
    const std::int32_t reached = std::max(job.Sent, job.InFlightLast.value_or(0));
    if (!job.Codes.empty()) {
        MarkPrinted(job, stores, job.Sent, reached);
        const std::vector<std::string> rest = job.CodesOf(reached, job.Total);
        stores.Codes.Move(rest, "reserved", "free", job.Id,
            "Возвращены в свободные " + std::to_string(rest.size()) + ": задание закрыто");
    }
    job.State = "closed";
    job.InFlightFirst.reset();
    job.InFlightLast.reset();
    stores.Jobs.Save(job);
    stores.Jobs.Drop(job.Id);
    // There is something to give back only if the job still holds its numbers, has counters and
    // stopped short of its end. With total 100 and 60 reached, the counters go from their place
    // after label 100 back to that after label 60.
    if (job.Reserved && !job.FirstNumbers.empty() && reached < job.Total) {
        // Only while every counter stands after the job's last label: nobody took numbers since.
        const std::vector<PrintJob::CounterMove> moves = job.Move(job.Total, reached);
        // The result is not looked at: a refused exchange leaves the counters where they are, and
        // the job is closed either way.
        stores.Counters.Exchange(CounterChanges(moves), false);
    }
    stores.Jobs.Prune();
}

void CloseCoded(PrintJob& job, const PrintJobStores& stores)
{
    if (job.InFlightLast) {
        MarkPrinted(job, stores, job.Sent, *job.InFlightLast);
        // The batch is folded into the sent labels and saved before closing starts. Close then
        // finds no batch, reaches exactly the sent count and has an empty range left to mark
        // printed, so the same labels are not settled twice.
        job.Sent = std::max(job.Sent, *job.InFlightLast);
        job.InFlightFirst.reset();
        job.InFlightLast.reset();
        stores.Jobs.Save(job);
    }
    Close(job, stores);
}

bool ReserveAgain(PrintJob& job, const PrintJobStores& stores)
{
    // A job without counters has no numbers to take, so it may go on at once.
    if (job.FirstNumbers.empty()) {
        return true;
    }
    // Settles the counter store's interrupted outputs first.
    stores.Counters.Read();
    if (job.Reserved) {
        return true;
    }
    // With 40 sent, a batch cut at 60 and a total of 100, the first try takes the numbers of [60,
    // 100) and the second those of [40, 100). Without a cut batch both starts are the same, and
    // the second try is skipped.
    const std::int32_t from = job.InFlightLast.value_or(job.Sent);
    bool taken = stores.Counters.Exchange(CounterChanges(job.Move(from, job.Total)), false);
    if (!taken && from != job.Sent) {
        taken = stores.Counters.Exchange(CounterChanges(job.Move(job.Sent, job.Total)), false);
    }
    if (!taken) {
        return false;
    }
    // Set and saved only after an exchange succeeded; on the false return above the job is neither
    // changed nor saved.
    job.Reserved = true;
    stores.Jobs.Save(job);
    return true;
}

bool ResumeFrom(PrintJob& job, const PrintJobStores& stores, std::int32_t last)
{
    // An answer outside the job is pulled to its nearest end: with a total of 100, -1 becomes 0
    // and 120 becomes 100, which finishes the job.
    job.Sent = std::clamp(last, 0, job.Total);
    job.InFlightFirst.reset();
    job.InFlightLast.reset();
    stores.Jobs.Save(job);
    if (job.Sent < job.Total) {
        return false;
    }
    job.State = "done";
    stores.Jobs.Save(job);
    stores.Jobs.Prune();
    return true;
}

}
