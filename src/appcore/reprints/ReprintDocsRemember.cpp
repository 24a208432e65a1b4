// Turning a run's printed labels into reprint records for the marking-code store's journal.
#include "appcore/reprints/ReprintDocs.h"

#include "appcore/host/faults/FailureKinds.h"
#include "appcore/printing/PrintClock.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"

#include <stdexcept>
#include <vector>

namespace Tamsel {

using Orvane::Core::DocumentFields;

namespace {

bool FormatFailure(const std::exception& failure)
{
    return dynamic_cast<const Orvane::Core::Base64FormatError*>(&failure) != nullptr;
}

// A key looked up and not found, in a map or in a JSON object.
bool FailedLookup(const std::exception& failure)
{
    return dynamic_cast<const std::out_of_range*>(&failure) != nullptr
        || dynamic_cast<const nlohmann::ordered_json::out_of_range*>(&failure) != nullptr;
}

// The failures RememberJob swallows.
bool Forgivable(const std::exception& failure)
{
    return FailureKinds::IsFile(failure) || FailureKinds::IsCoded(failure) || FormatFailure(failure)
        || FailedLookup(failure);
}

ReprintZiver::Moment LocalNow()
{
    const auto instant = PrintClock::UtcNow();
    return {instant, PrintClock::LocalOffset(std::chrono::floor<std::chrono::seconds>(instant))};
}

}

void ReprintDocs::RememberJob(const PrintJob& run, std::int32_t from, std::int32_t to) const
{
    if (run.Codes.empty() || from >= to) {
        return;
    }
    if (from < 0 || to > run.Total) {
        throw InvalidOperationError("Labels " + std::to_string(from) + " to " + std::to_string(to)
            + " are outside a run of " + std::to_string(run.Total));
    }
    // Reprint records are a convenience: losing them must never stop a print that already happened.
    try {
        Remember(run, from, to);
    } catch (const std::exception& failure) {
        if (!Forgivable(failure)) {
            throw;
        }
    }
}

void ReprintDocs::Remember(const PrintJob& run, std::int32_t from, std::int32_t to) const
{
    // The run's document holds no per-label values, so it needs no sealing.
    const std::string key = Save(*run.Document, false);
    std::vector<ReprintZiver> labels;
    labels.reserve(static_cast<std::size_t>(to - from));
    for (std::int32_t index = from; index < to; ++index) {
        ReprintZiver label;
        label.Position = index + 1;
        label.Doc = key;
        for (const auto& variable : DocumentFields::List(*run.Document)) {
            if (DocumentFields::IsCounter(variable)) {
                const std::string& id = variable.get().at("id").get_ref<const std::string&>();
                label.Numbers[id] = DocumentFields::After(variable, run.FirstNumbers.at(id), index);
            }
        }
        for (const auto& [id, codes] : run.Codes) {
            label.Codes[id] = codes.at(static_cast<std::size_t>(index));
        }
        label.At = LocalNow();
        labels.push_back(std::move(label));
    }
    const std::string title = run.Title.empty() ? TitleOf(run.Document.get()) : run.Title;
    journal_.Remember(run.Id, title, run.Queue, run.Total, labels);
}

}
