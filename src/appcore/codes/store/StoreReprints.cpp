// The reprint journal: the printed labels of each job, what of them may be printed again, and the
// label documents that still have a record.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/codes/store/StoreCodeLookup.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/codes/store/LoadingOnlyJournal.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/reprints/ReprintDocs.h"
#include "appcore/work/ParallelEach.h"

#include <algorithm>
#include <set>

namespace Tamsel {

namespace {

// Keeps the journal from which printed labels can be printed again. Remember filters a job's
// labels, merges them with those already held under the same id and writes the store; Reprints
// filters again when asked, because a code may have changed since. Jobs whose id starts with
// "market-" follow other rules: their labels are kept for a document that loads, and they are
// offered only to the organisation that owns them. PruneReprintDocs gives the pruning the keys of
// documents that the journal, the pending prints and the exports still refer to.
bool IsMarketJob(std::string_view id)
{
    return id.starts_with("market-");
}

// An empty code list passes, as all_of is true over nothing. Callers that must have codes test for
// that themselves.
template <typename Accept> bool AllCodes(const ReprintZiver& label, Accept accept)
{
    return std::all_of(label.Codes.begin(), label.Codes.end(), [&](const auto& field) { return accept(field.second); });
}

// The offset is looked up for the same instant, so the pair agrees even if the local offset
// changes at that moment.
ReprintZiver::Moment RememberedNow()
{
    const auto instant = PrintClock::UtcNow();
    return {instant, PrintClock::LocalOffset(std::chrono::floor<std::chrono::seconds>(instant))};
}

}

void HonestCodeStore::Remember(const std::string& jobId, const std::string& title, const std::string& printer,
    std::int32_t total, std::span<const ReprintZiver> labels)
{
    Remember(jobId, title, printer, total, labels, std::nullopt);
}

// Merges the labels into the job's journal record under the store lock. Nothing is written when no
// label qualifies, so a printed job may have no record at all.
void HonestCodeStore::Remember(const std::string& jobId, const std::string& title, const std::string& printer,
    std::int32_t total, std::span<const ReprintZiver> labels, const std::optional<std::string>& owner) const
{
    if (labels.empty()) {
        return;
    }
    WithLock([&] {
        auto content = ReadForChange();
        const bool market = IsMarketJob(jobId);
        const StoreCodeLookup lookup(std::as_const(*content));
        LoadingOnlyJournal noJournal;
        const ReprintDocs documents(services_.vault, noJournal);
        const std::string folder = SiblingPath("reprint-labels");
        const auto printed = [&lookup](const std::string& code) {
            const Entry* entry = lookup.Find(code);
            return entry != nullptr && entry->State == "printed";
        };
        std::vector<ReprintZiver> kept;
        for (const auto& label : labels) {
            // A marketplace label needs a document that loads; any other needs at least one code,
            // and all its codes printed. One code still reserved leaves the whole label out.
            if (market ? documents.Load(label.Doc, folder) != nullptr : !label.Codes.empty() && AllCodes(label, printed)) {
                kept.push_back(label);
            }
        }
        if (kept.empty()) {
            return;
        }

        const auto existing = std::find_if(content->Reprint.begin(), content->Reprint.end(), [&](const ReprintJob& job) { return job.Id == jobId; });
        ReprintJob job;
        job.Id = jobId;
        job.Title = title;
        // The first time is kept when more labels of the job arrive, while title, printer and
        // total come from the latest call.
        job.At = existing != content->Reprint.end() ? existing->At : RememberedNow();
        job.Printer = printer;
        job.Total = total;
        if (existing != content->Reprint.end()) {
            job.Labels = existing->Labels;
        }
        std::set<std::int32_t> positions;
        for (const auto& label : job.Labels) {
            positions.insert(label.Position);
        }
        for (auto& label : kept) {
            // A position already held wins: with 1 and 2 stored, arriving labels 2 and 3 add only
            // 3. A repeat among the arriving labels is dropped the same way.
            if (positions.insert(label.Position).second) {
                job.Labels.push_back(std::move(label));
            }
        }
        std::stable_sort(job.Labels.begin(), job.Labels.end(), [](const ReprintZiver& a, const ReprintZiver& b) { return a.Position < b.Position; });
        if (market) {
            // Without a given owner the job belongs to the current organisation. Reprints compares
            // this value before it offers the job.
            job.Owner = owner.value_or(content->Organisation);
        }
        // Erased only after its time and labels were copied, because existing points into this
        // vector.
        if (existing != content->Reprint.end()) {
            content->Reprint.erase(existing);
        }
        // A job that receives labels moves to the end: the journal runs oldest first.
        content->Reprint.push_back(std::move(job));
        Write(content, false);
    });
}

std::vector<ReprintJob> HonestCodeStore::Reprints() const
{
    return WithLock([this] {
        const auto content = ReadQuery();
        const StoreCodeLookup lookup(*content);
        const auto available = [&](const std::string& code) {
            const Entry* entry = lookup.Find(code);
            return entry != nullptr && entry->State == "printed" && entry->Owner == content->Organisation && !entry->Test
                && !entry->Conflict;
        };
        // Newest first; the jobs are checked side by side, a journal holding a great many codes.
        const std::vector<ReprintJob>& journal = content->Reprint;
        std::vector<ReprintJob> checked(journal.size());
        ParallelEach(journal.size(), [&](std::size_t index) {
            // Slot 0 takes the last journal job: with three jobs, index 0 reads position 2. Each
            // call writes only its own slot, so the calls need no lock between them.
            const ReprintJob& job = journal[journal.size() - 1 - index];
            const bool market = IsMarketJob(job.Id);
            if (market && job.Owner.value_or("") != content->Organisation) {
                // The slot stays an empty job, and the loop below drops it for having no labels.
                return;
            }
            // Only the labels offered are copied: a journal of many labels costs its copy otherwise.
            ReprintJob& copy = checked[index];
            copy = {.Id = job.Id, .Title = job.Title, .At = job.At, .Printer = job.Printer, .Total = job.Total,
                .Labels = {}, .Owner = job.Owner, .Attempted = job.Attempted};
            for (const ReprintZiver& label : job.Labels) {
                // An ordinary label is offered for its codes; a marketplace label also for its picture.
                if ((market || !label.Codes.empty()) && AllCodes(label, available)) {
                    copy.Labels.push_back(label);
                }
            }
        });
        std::vector<ReprintJob> offered;
        for (ReprintJob& job : checked) {
            if (!job.Labels.empty()) {
                offered.push_back(std::move(job));
            }
        }
        return offered;
    });
}

void HonestCodeStore::PruneReprintDocs() const
{
    WithLock([this] {
        // Only read: a copy of a store of many codes would cost more than the pruning.
        const auto content = ReadQuery();
        ReprintDocs::Prune(
            ReprintDocKeys(content->Reprint, content->PendingPrints, content->Exports), SiblingPath("reprint-labels"), false);
    });
}

// A label can refer to two documents, its own and its placement, and both keys have to be in the
// set. Exports count as well, since their histories hold labels of their own.
std::set<std::string, std::less<>> HonestCodeStore::ReprintDocKeys(const std::vector<ReprintJob>& reprint,
    const std::vector<ReprintJob>& pending, const std::map<std::string, ExportReservation, std::less<>>& exports)
{
    std::set<std::string, std::less<>> keys;
    const auto keepLabels = [&keys](const std::vector<ReprintZiver>& labels) {
        for (const auto& label : labels) {
            keys.insert(label.Doc);
            if (label.Placement) {
                keys.insert(*label.Placement);
            }
        }
    };
    for (const auto& job : reprint) {
        keepLabels(job.Labels);
    }
    for (const auto& job : pending) {
        keepLabels(job.Labels);
    }
    for (const auto& [id, reservation] : exports) {
        keepLabels(reservation.History.Labels);
    }
    return keys;
}

}
