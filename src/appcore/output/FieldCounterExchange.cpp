// Counters moved by compare-and-set, with the ranges an export reserves, and a write whose
// replacement was not confirmed taken back when the file shows it happened.
#include "appcore/output/FieldCounterStore.h"

#include "appcore/output/FieldCounterFile.h"
#include "appcore/output/FieldCounterLock.h"
#include "appcore/output/FieldCounterOutputs.h"
#include "appcore/output/FieldCounterRanges.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/publication/PublicationException.h"
#include "platform/IoError.h"

#include <exception>
#include <stdexcept>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

std::string CounterId(const FieldCounterStore::Change& change)
{
    if (change.Counter == nullptr) {
        throw std::invalid_argument("change without a counter");
    }
    std::string id = Orvane::Core::ValueRules::S(*change.Counter, "id");
    if (!Orvane::Core::GuidText::IsValid(id)) {
        throw std::invalid_argument("counter id " + id);
    }
    return id;
}

// What the counter shows now as Exchange compares it: the stored number, else its start.
std::int64_t CurrentNumber(const Json& counters, const FieldCounterStore::Change& change)
{
    const auto stored = counters.find(CounterId(change));
    if (stored == counters.end()) {
        return Orvane::Core::DocumentFields::Start(*change.Counter);
    }
    return (stored->is_object() ? stored->at("next") : *stored).get<std::int64_t>();
}

// After an unconfirmed replacement: when the file holds exactly what was written, the changed
// counters and the added output are put back as they were. Nothing else may have written in
// between, as the store's lock is still held.
void UndoWhenWritten(const std::string& path, const Json& written, const Json& keptCounters,
    const std::vector<FieldCounterStore::Change>& changes, const std::optional<std::string>& job, bool outputAdded)
{
    Json again = FieldCounterFile::ReadRoot(path);
    Json& counters = again["counters"];
    for (const FieldCounterStore::Change& change : changes) {
        const std::string id = CounterId(change);
        const auto found = counters.find(id);
        if (found == counters.end() || *found != written.at("counters").at(id)) {
            return;
        }
    }
    for (const FieldCounterStore::Change& change : changes) {
        const std::string id = CounterId(change);
        if (const auto kept = keptCounters.find(id); kept != keptCounters.end()) {
            counters[id] = *kept;
        } else {
            counters.erase(id);
        }
    }
    if (outputAdded) {
        if (const auto outputs = again.find("outputs"); outputs != again.end()) {
            outputs->erase(*job);
        }
    }
    FieldCounterFile::Write(path, again);
}

}

bool FieldCounterStore::Exchange(const std::vector<Change>& changes, bool undoUnconfirmed, const std::optional<std::string>& job,
    const std::optional<Output>& output) const
{
    for (const Change& change : changes) {
        CounterId(change);
        if (change.New < 0 || change.New > FieldCounterFile::LargestNumber) {
            throw std::invalid_argument("counter number " + std::to_string(change.New));
        }
    }
    if (job && !FieldCounterFile::ValidExportId(*job)) {
        throw std::invalid_argument("export id " + *job);
    }
    if (output && !job) {
        throw std::invalid_argument("an output without its export id");
    }
    // Written, an output the reader refuses would make the whole file read as damaged.
    if (output
        && !FieldCounterFile::ValidOutput(
            Json {{"file", output->File}, {"stage", output->Stage}, {"digest", output->Digest}, {"returning", output->Returning}})) {
        throw std::invalid_argument("output stage " + output->Stage);
    }
    const FieldCounterLock lock(path_);
    Json root = FieldCounterFile::ReadRoot(path_);
    FieldCounterOutputs::Recover(path_, root, std::nullopt);
    Json& counters = root["counters"];
    for (const Change& change : changes) {
        if (CurrentNumber(counters, change) != change.Expected) {
            return false;
        }
    }
    // Only what the changes replace, so that a large file is not copied whole.
    Json kept = Json::object();
    for (const Change& change : changes) {
        const std::string id = CounterId(change);
        if (const auto stored = counters.find(id); stored != counters.end()) {
            kept[id] = *stored;
        }
    }
    for (const Change& change : changes) {
        if (job) {
            FieldCounterRanges::Reserve(counters, CounterId(change), change.New, *job);
        } else {
            counters[CounterId(change)] = change.New;
        }
    }
    if (output) {
        Json& outputs = root.contains("outputs") ? root["outputs"] : (root["outputs"] = Json::object());
        if (outputs.contains(*job)) {
            throw InvalidDataError("Для экспорта " + *job + " уже записан файл вывода");
        }
        outputs[*job] = Json {{"file", output->File}, {"stage", output->Stage}, {"digest", output->Digest}, {"returning", output->Returning}};
    }
    try {
        FieldCounterFile::Write(path_, root);
    } catch (const PublicationException& failure) {
        if (undoUnconfirmed && failure.State() == PublicationState::Uncertain) {
            try {
                UndoWhenWritten(path_, root, kept, changes, job, output.has_value());
            } catch (const InvalidDataError&) {
            } catch (const Orvane::Platform::IoError&) {
            } catch (const TamselError&) {
            }
        }
        throw;
    }
    return true;
}

}
