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

ReprintZiver::Moment RecordMoment()
{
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
    attempted_ = count;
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
    for (const CopyWithCodes& copy : copiesWithCodes_) {
        ReprintZiver label;
        label.Position = copy.Number;
        label.At = job.At;
        bool within = true;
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
        const Json& saved = layout != nullptr ? *layout : *copy.Template;
        label.Doc = docs_.Save(saved, CarriesPictures(saved));
        job.Labels.push_back(std::move(label));
    }
    return job;
}

}
