// Seven days after printing a code's text is erased, with every copy the program kept of it.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/codes/store/StoreReading.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/codes/store/StoreText.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/reprints/ReprintDocs.h"
#include "appcore/runs/PrintJobStore.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace Tamsel {

namespace {

// Erases the text of printed codes once RetentionLimit has passed, both in the entries and in the
// copies kept elsewhere. ApplyRetention first only collects: it walks the products, lists what to
// erase or fill in, and builds thinned copies of the two job lists. Then it cleans the files
// beside the store, and only after that does it change the entries, jobs and journal lines in
// memory. A failure among the files therefore leaves the texts in the content, so that a later
// pass can repeat the work. DroppedCodes links these steps by giving the key that replaces each
// erased text.
struct PrintingRecord {
    std::string job;
    OffsetDateTime at;
};

// Code text → the earliest label of the reprint journal that carried it.
std::unordered_map<std::string, PrintingRecord> JournalLookup(const std::vector<ReprintJob>& reprint)
{
    std::unordered_map<std::string, PrintingRecord> lookup;
    for (const auto& job : reprint) {
        for (const auto& label : job.Labels) {
            const auto at = StoreText::ToOffset(label.At);
            for (const auto& [field, text] : label.Codes) {
                const auto [found, added] = lookup.try_emplace(text, PrintingRecord {job.Id, at});
                // Instants are compared, not local times: 12:00 at +03:00 is earlier than 10:00 at
                // +00:00. On a tie the label met first stays.
                if (!added && at.instant < found->second.at.instant) {
                    found->second = {job.Id, at};
                }
            }
        }
    }
    return lookup;
}

// Code text → key in the order erased, a later entry of the same text taking its place.
class DroppedCodes {
public:
    // The first position is kept and only the key changes: adding A with k1, B with k2 and A with
    // k3 gives A with k3, then B with k2.
    void Add(const std::string& text, const std::string& key)
    {
        const auto [found, added] = index_.try_emplace(text, order_.size());
        if (added) {
            order_.emplace_back(text, key);
        } else {
            order_[found->second].second = key;
        }
    }
    bool empty() const { return order_.empty(); }
    bool Holds(const std::string& text) const { return index_.contains(text); }
    const std::vector<std::pair<std::string, std::string>>& Order() const { return order_; }

private:
    std::vector<std::pair<std::string, std::string>> order_;
    std::unordered_map<std::string, std::size_t> index_;
};

// The jobs without their labels that carried an erased code; emptied jobs go unless kept.
std::vector<ReprintJob> ThinnedJobs(const std::vector<ReprintJob>& jobs, const DroppedCodes& dropped, bool keepEmpty)
{
    std::vector<ReprintJob> result;
    for (const auto& job : jobs) {
        ReprintJob copy = job;
        // One erased code removes the whole label, even if its other codes are still within their
        // time.
        std::erase_if(copy.Labels, [&dropped](const ReprintZiver& label) {
            return std::any_of(label.Codes.begin(), label.Codes.end(),
                [&dropped](const auto& code) { return dropped.Holds(code.second); });
        });
        if (!copy.Labels.empty() || keepEmpty) {
            result.push_back(std::move(copy));
        }
    }
    return result;
}

// The search resumes behind the inserted key, so a key that itself contains the code is not
// replaced again without end. The texts must not be empty, as an empty one would match at every
// position; ApplyRetention skips such entries.
std::string WithKeysForCodes(std::string text, const DroppedCodes& dropped)
{
    for (const auto& [code, key] : dropped.Order()) {
        for (auto at = text.find(code); at != std::string::npos; at = text.find(code, at + key.size())) {
            text.replace(at, code.size(), key);
        }
    }
    return text;
}

}

// With noRetention set, print times missing from entries are filled in from the reprint journal,
// and the result is true even when nothing is erased. False means that only RetentionDue was set.
bool HonestCodeStore::ApplyRetention(Data& content, bool noRetention) const
{
    const auto now = PrintClock::UtcNow();
    std::unordered_map<std::string, PrintingRecord> lookup;
    if (noRetention) {
        lookup = JournalLookup(content.Reprint);
    }
    struct Erasure {
        Entry* entry;
        std::optional<PrintingRecord> backfill;
        bool erase;
    };
    std::vector<Erasure> erasures;
    DroppedCodes dropped;
    auto due = std::chrono::system_clock::time_point::max();
    for (auto& product : content.Products) {
        for (auto& [key, entry] : product.Codes) {
            if (entry.State != "printed" || entry.Code.empty()) {
                continue;
            }
            std::optional<PrintingRecord> backfill;
            std::optional<OffsetDateTime> printedAt = entry.PrintedAt;
            if (!printedAt && noRetention) {
                if (const auto found = lookup.find(entry.Code); found != lookup.end()) {
                    backfill = found->second;
                    printedAt = found->second.at;
                }
            }
            const auto printed = printedAt ? std::optional(std::chrono::time_point_cast<std::chrono::system_clock::duration>(printedAt->instant)) : std::nullopt;
            // A code exactly at the limit is still kept. The due time ends as the earliest moment
            // a kept code reaches its limit: with seven days and codes printed on the 1st and the
            // 3rd, it is the 8th. With no such code it stays at the maximum.
            if (printed && now - *printed <= RetentionLimit) {
                due = std::min(due, *printed + RetentionLimit);
                if (backfill) {
                    erasures.push_back({&entry, backfill, false});
                }
                continue;
            }
            // A printed code with no known time also arrives here and counts as overdue.
            dropped.Add(entry.Code, key);
            erasures.push_back({&entry, backfill, true});
        }
    }
    content.RetentionDue = due;
    if (!noRetention && dropped.empty()) {
        return false;
    }

    auto reprint = ThinnedJobs(content.Reprint, dropped, false);
    auto pending = ThinnedJobs(content.PendingPrints, dropped, true);
    // Keeps the slash: "/data/store" gives "/data/". Without a slash, npos + 1 wraps to 0 and the
    // folder is empty, so the names below become relative.
    const std::string folder = path_.substr(0, path_.find_last_of('/') + 1);
    try {
        if (!dropped.empty()) {
            PrintJobStore::Replacements replacements;
            for (const auto& [text, key] : dropped.Order()) {
                replacements.insert_or_assign(text, key);
            }
            PrintJobStore(folder + "print-jobs", services_.waiting).ForgetPrinted(replacements);
        }
        // Takes the thinned lists, because those still in content would keep the documents of
        // removed labels referenced.
        ReprintDocs::Prune(ReprintDocKeys(reprint, pending, content.Exports), folder + "reprint-labels", true);
        PruneReplays(content);
    } catch (...) {
        // Wraps a failure of any type and carries the original exception inside.
        throw StoreRetentionFailure {std::current_exception()};
    }

    std::string computer;
    if (content.Pool) {
        if (const auto station = content.Pool->find("station"); station != content.Pool->end() && station->is_string()) {
            computer = station->get<std::string>();
        }
    }
    // The entry pointers still hold, since no entry has been added or removed after they were
    // taken.
    for (auto& [entry, backfill, erase] : erasures) {
        if (backfill) {
            entry->PrintedAt = backfill->at;
            entry->PrintedJob = backfill->job;
            entry->Computer = computer.empty() ? ComputerName() : computer;
        }
        if (erase) {
            entry->Code.clear();
        }
    }
    content.Reprint = std::move(reprint);
    content.PendingPrints = std::move(pending);
    if (content.Pool) {
        if (const auto operations = content.Pool->find("pending"); operations != content.Pool->end() && operations->is_array()) {
            for (auto& operation : *operations) {
                const auto stored = operation.is_object() ? operation.find("stored") : operation.end();
                // Runs whether or not this pass erased a code, and leaves an operation alone
                // unless its stored member is exactly true.
                if (operation.is_object() && stored != operation.end() && stored->is_boolean() && stored->get<bool>()) {
                    operation.erase("literals");
                }
            }
        }
    }
    if (!dropped.empty()) {
        for (auto& line : content.Journal) {
            const bool quotes = std::any_of(dropped.Order().begin(), dropped.Order().end(),
                [&line](const auto& code) { return line.Text.find(code.first) != std::string::npos; });
            if (quotes) {
                line.Text = WithKeysForCodes(std::move(line.Text), dropped);
            }
        }
    }
    return true;
}

}
