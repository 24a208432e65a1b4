// Prepared labels: dates fixed once per document, values taken once per label.
#include "mainwindow/output/PreparedLabels.h"

#include <algorithm>
#include <map>
#include <utility>

namespace Tamsel {

// Freezes the content of an output before it starts: every document gets its dates fixed, then
// each label takes its numbers and codes from the one numbering. Templates and taken values sit in
// two parallel lists with the same index. Reading a label later combines the two without taking
// anything new, so it can be repeated.
PreparedLabels::PreparedLabels(std::unique_ptr<OutputNumbering> numbering, Time at)
    : numbering_(std::move(numbering))
    , at_(at)
{
}

std::shared_ptr<PreparedLabels> PreparedLabels::Prepare(
    std::unique_ptr<OutputNumbering> numbering, std::span<const DocumentPtr> documents, Time at)
{
    std::shared_ptr<PreparedLabels> prepared(new PreparedLabels(std::move(numbering), at));
    // Keyed by object: the copies of one source are one document object.
    std::map<const Orvane::Core::Json*, DocumentPtr> fixed;
    prepared->templates_.reserve(documents.size());
    for (const DocumentPtr& document : documents) {
        // Only the first sight of an object fixes its dates: documents A, A, B make two fixed
        // copies and three templates.
        auto [place, added] = fixed.try_emplace(document.get());
        if (added) {
            place->second = Orvane::Core::DocumentFields::FixDates(document, at);
        }
        prepared->templates_.push_back(place->second);
    }
    prepared->slots_.reserve(prepared->templates_.size());
    FieldNumbering& run = prepared->Numbering();
    for (const DocumentPtr& label : prepared->templates_) {
        // Taken per label, not per template, so copies sharing a template still get their own
        // values.
        prepared->slots_.push_back(run.Take(label));
    }
    return prepared;
}

PreparedLabels::DocumentPtr PreparedLabels::Ziver(std::int32_t index) const
{
    const auto at = std::size_t(index);
    // The checked access also covers templates_ below, which has the same length; a negative index
    // becomes a huge one and throws.
    const FieldNumbering::Values& slot = slots_.at(at);
    return slot.empty() ? templates_[at] : Numbering().Apply(templates_[at], slot);
}

std::int64_t PreparedLabels::Handed(std::int32_t count, const std::string& key) const
{
    // Clamped so that any count is valid: 5 with three labels looks at three, a negative count at
    // none.
    const auto end = slots_.begin() + std::clamp<std::ptrdiff_t>(count, 0, std::ptrdiff_t(slots_.size()));
    return std::count_if(slots_.begin(), end, [&key](const FieldNumbering::Values& slot) { return slot.contains(key); });
}

}
