// What a run tells the reprint journal and the store's attempt records.
#include "appcore/numbering/FieldNumbering.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/ReprintJob.h"
#include "appcore/numbering/MarkPlacement.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/reprints/ReprintDocs.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Turns a run into what can be replayed later. The copies taken with codes and the sheets kept by
// RememberPlacement are gathered first; ReprintRecord then joins them into labels, hands all
// documents to docs_ in one call and writes the returned keys back into the labels. ForJob gives a
// smaller form for resumable jobs and refuses when first numbers and code lists would not rebuild
// the run. A sheet has to be remembered before ReprintRecord runs, or its label gets no placement.
ReprintZiver::Moment RecordMoment()
{
    // One clock reading serves both parts, so the offset belongs to the very instant that is
    // stored.
    const auto now = PrintClock::UtcNow();
    return {now, PrintClock::LocalOffset(std::chrono::floor<std::chrono::seconds>(now))};
}

// A reprint of a document with pictures must not leave them readable in the store.
bool CarriesPictures(const Json& document)
{
    if (!MarkPlacement::TextOf(document, "backgroundImageBase64").empty()) {
        return true;
    }
    const auto elements = document.find("elements");
    return elements != document.end() && elements->is_array()
        && std::any_of(elements->begin(), elements->end(), [](const Json& element) { return MarkPlacement::TextOf(element, "kind") == "image"; });
}

}

void FieldNumbering::Attempt(std::int32_t count)
{
    if (settings_.OnAttempt) {
        settings_.OnAttempt(count);
    }
    if (ExportsMarks()) {
        codes_.Attempt(jobId_, count);
    }
    // Set last, so a throwing callback or store leaves the previous count in place.
    attempted_ = count;
}

std::optional<FieldNumbering::JobValues> FieldNumbering::ForJob(std::int64_t labels) const
{
    if (!literals_.empty() || !shortages_.empty() || copies_ != labels) {
        return std::nullopt;
    }
    JobValues values;
    for (const auto& [id, run] : counterRuns_) {
        // With 10 labels and a counter used by 8 of them, the first number alone could not tell
        // which copies took one.
        if (run.Copies != labels) {
            return std::nullopt;
        }
        values.FirstNumbers.emplace(id, run.Base);
    }
    for (const auto& [id, taken] : codesTaken_) {
        if (std::int64_t(taken.Codes.size()) != labels) {
            return std::nullopt;
        }
        values.Codes.emplace(id, taken.Codes);
    }
    return values;
}

void FieldNumbering::FinishAttempt(std::int32_t sent) const { codes_.FinishAttempt(jobId_, sent); }

void FieldNumbering::RememberPlacement(std::int32_t copy, const Json& sheetLayout, const std::string& key)
{
    if (!ExportsMarks()) {
        return;
    }
    // Copied member by member: the whole layout holds every placed document of the page.
    const Json& placed = sheetLayout.at("placements").at(key);
    Json placement = Json::object();
    for (const auto& [name, value] : placed.get_ref<const Json::object_t&>()) {
        if (name != "document") {
            placement[name] = value;
        }
    }
    Json sheet = Json::object();
    for (const auto& [name, value] : sheetLayout.items()) {
        // Only the wanted placement is kept, so a page of 20 labels is stored as a sheet with one
        // entry.
        sheet[name] = name == "placements" ? Json::object({{key, placement}}) : value;
    }
    placements_.insert_or_assign(copy, std::move(sheet));
}

ReprintJob FieldNumbering::ReprintRecord(const CodeLimit& limit, const Json* layout) const
{
    ReprintJob job;
    job.Id = jobId_;
    job.Title = !settings_.Title.empty() ? settings_.Title
        : ReprintDocs::TitleOf(copiesWithCodes_.empty() ? nullptr : copiesWithCodes_.front().Template.get());
    job.At = RecordMoment();
    job.Printer = settings_.Printer;
    job.Total = static_cast<std::int32_t>(copies_);
    if (settings_.AttemptSettled) {
        job.Attempted = 0;
    }
    // Every document is written in one go once the labels are known: documents and placements
    // alternate, a copy without a sheet placement naming no second one.
    std::vector<ReprintDocs::ToSave> documents;
    std::vector<bool> placed;
    for (const CopyWithCodes& copy : copiesWithCodes_) {
        ReprintZiver label;
        label.Position = copy.Number;
        label.At = job.At;
        bool within = true;
        // An id absent from codesTaken_ is a counter and its value is the number itself; otherwise
        // the value is an index into that variable's codes. With a limit of 3, positions 0 to 2
        // pass and position 3 drops the whole label, even when its other codes are within their
        // limits.
        for (const auto& [id, value] : copy.Taken) {
            const auto taken = codesTaken_.find(id);
            if (taken == codesTaken_.end()) {
                label.Numbers.emplace(id, value);
            } else if (!limit || value < limit(id)) {
                label.Codes.emplace(id, taken->second.Codes.at(static_cast<std::size_t>(value)));
            } else {
                within = false;
            }
        }
        if (!within) {
            continue;
        }
        if (settings_.Sheet) {
            label.Sheet = settings_.Sheet;
            // Copy numbers start at 1 and Cells at 0, so copy 3 reads Cells[2]; a copy past the
            // end gets cell 0.
            const auto cell = static_cast<std::size_t>(copy.Number) - 1;
            label.Cell = cell < settings_.Cells.size() ? settings_.Cells[cell] : 0;
        }
        const Json& saved = layout != nullptr ? *layout : *copy.Template;
        // Only pointers are queued, so the templates, the layout and placements_ must stay
        // unchanged until SaveForRecord returns.
        documents.push_back({&saved, CarriesPictures(saved)});
        const auto sheet = placements_.find(copy.Number);
        placed.push_back(sheet != placements_.end());
        if (placed.back()) {
            documents.push_back({&sheet->second, CarriesPictures(sheet->second)});
        }
        job.Labels.push_back(std::move(label));
    }
    const std::vector<std::string> keys = docs_.SaveForRecord(documents);
    std::size_t next = 0;
    // Keys are read in queue order. With label 1 on a sheet and label 2 without, the queue is
    // document, sheet, document: label 1 takes keys 0 and 1, label 2 takes key 2.
    for (std::size_t index = 0; index < job.Labels.size(); ++index) {
        job.Labels[index].Doc = keys[next++];
        if (placed[index]) {
            // A placement that could not be saved names none: the label is reprinted on its own.
            const std::string& key = keys[next++];
            if (!key.empty()) {
                job.Labels[index].Placement = key;
            }
        }
    }
    return job;
}

}
