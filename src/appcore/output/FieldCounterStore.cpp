// What a counter shows next, read from the counter file under the store's lock, and the counter
// file's outputs judged before anything else reads or sets it.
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
#include "documents/paths/Paths.h"
#include "platform/IoError.h"

#include <stdexcept>
#include <utility>

namespace Tamsel {

FieldCounterStore::FieldCounterStore(std::string path)
    : path_(std::move(path))
{
}

FieldCounterStore FieldCounterStore::OfProfile()
{
    return FieldCounterStore(Paths::At("runtime/profile/field-counters.json"));
}

std::int64_t FieldCounterStore::ShownInProfile(const Orvane::Core::Json& counterVariable)
{
    // Takes the lock and reads the file on each call; for many labels, one ReadShown result
    // answers them all.
    return OfProfile().Shown(counterVariable);
}

std::int64_t FieldCounterStore::Shown(const Orvane::Core::Json& counterVariable) const
{
    return ReadShown().Shown(counterVariable);
}

FieldCounterStore::ShownNumbers FieldCounterStore::ReadShown() const
{
    // A damaged or unreachable file must not stop labels from displaying: they show the start, and
    // every operation that moves counters still refuses the file.
    ShownNumbers shown;
    try {
        const FieldCounterLock lock(path_);
        // Reads without the recovery pass, so displaying a label never rewrites the file or
        // deletes a stage. If anything caught below is thrown, even while taking the lock,
        // `numbers_` stays empty and each counter shows its start.
        shown.numbers_ = FieldCounterFile::Read(path_);
    } catch (const InvalidDataError&) {
    } catch (const Orvane::Platform::IoError&) {
    } catch (const TamselError&) {
    }
    return shown;
}

std::int64_t FieldCounterStore::ShownNumbers::Shown(const Orvane::Core::Json& counterVariable) const
{
    const auto found = numbers_.find(Orvane::Core::ValueRules::S(counterVariable, "id"));
    return found != numbers_.end() ? found->second : Orvane::Core::DocumentFields::Start(counterVariable);
}

void FieldCounterStore::Set(const std::map<std::string, std::int64_t>& nextNumbers) const
{
    // Refused before the file is touched: either would leave a file that no longer reads.
    for (const auto& [id, number] : nextNumbers) {
        // The same id rule and number range as the reader's check.
        if (!Orvane::Core::GuidText::IsValid(id) || number < 0 || number > FieldCounterFile::LargestNumber) {
            throw std::invalid_argument("counter " + id + " " + std::to_string(number));
        }
    }
    const FieldCounterLock lock(path_);
    Orvane::Core::Json root = FieldCounterFile::ReadRoot(path_);
    // Recorded outputs are judged first, while the counters still hold their ranges; otherwise a
    // range given back later could undo the number set here.
    FieldCounterOutputs::Recover(path_, root, std::nullopt);
    for (const auto& [id, number] : nextNumbers) {
        // A bare number replaces the whole entry with any reservations in it, so settling one of
        // those exports afterwards no longer moves this counter.
        root["counters"][id] = number;
    }
    // One write covers the whole set of numbers, so they are stored together or not at all.
    FieldCounterFile::Write(path_, root);
}

void FieldCounterStore::SettleExport(std::string_view exportId, bool used) const
{
    const FieldCounterLock lock(path_);
    Orvane::Core::Json root = FieldCounterFile::ReadRoot(path_);
    bool changed = FieldCounterRanges::Settle(root["counters"], exportId, used);
    if (const auto outputs = root.find("outputs"); outputs != root.end()) {
        // The erase stands before `||` on purpose: with `changed` first, a settled range would
        // short-circuit the expression and leave the output's record in the file.
        changed = outputs->erase(std::string(exportId)) > 0 || changed;
    }
    // An export that is not in the file causes no write, so settling the same one a second time
    // changes nothing.
    if (changed) {
        FieldCounterFile::Write(path_, root);
    }
}

// Unlike Shown, this runs the recovery pass and lets a damaged file or a busy lock reach the
// caller, instead of falling back to the start number.
std::int64_t FieldCounterStore::Next(const Orvane::Core::Json& counterVariable) const
{
    const FieldCounterFile::NextNumbers numbers = Read();
    const auto found = numbers.find(Orvane::Core::ValueRules::S(counterVariable, "id"));
    return found != numbers.end() ? found->second : Orvane::Core::DocumentFields::Start(counterVariable);
}

FieldCounterFile::NextNumbers FieldCounterStore::Read() const
{
    const FieldCounterLock lock(path_);
    Orvane::Core::Json root = FieldCounterFile::ReadRoot(path_);
    // Recovery may give ranges back and rewrite the file, so the numbers are taken from the root
    // only after it.
    FieldCounterOutputs::Recover(path_, root, std::nullopt);
    return FieldCounterFile::NextOf(root);
}

std::int64_t FieldCounterStore::Compared(const Orvane::Core::Json& counterVariable, std::int64_t number) const
{
    // Read takes the same lock again; holds nest within one thread.
    const FieldCounterLock lock(path_);
    const FieldCounterFile::NextNumbers numbers = Read();
    // The given number counts only for a counter the file knows. With 15 given and a start of 1, a
    // stored counter yields 15 and an unstored one yields 1.
    return numbers.contains(Orvane::Core::ValueRules::S(counterVariable, "id")) ? number
                                                                                 : Orvane::Core::DocumentFields::Start(counterVariable);
}

void FieldCounterStore::RecoverOwnOutput(std::string_view exportId) const
{
    const FieldCounterLock lock(path_);
    Orvane::Core::Json root = FieldCounterFile::ReadRoot(path_);
    // Naming the export lets it be judged even while it is active, when other passes skip it. The
    // root is dropped afterwards because Recover writes each step itself.
    FieldCounterOutputs::Recover(path_, root, exportId);
}

void FieldCounterStore::RunAsActiveOutput(std::string_view exportId, const std::function<void()>& action) const
{
    // Held for the whole action, so other threads and processes wait until it ends. Declared
    // first, it is released after Deactivate, which keeps the active set guarded by the gate.
    const FieldCounterLock lock(path_);
    // False means an outer call has already activated this export; only the call that added it may
    // remove it.
    const bool added = FieldCounterOutputs::Activate(exportId);
    try {
        action();
    } catch (...) {
        // Removal is needed on the failing path too: an id left in the set would make later
        // recovery passes skip its output for as long as the process runs.
        if (added) {
            FieldCounterOutputs::Deactivate(exportId);
        }
        throw;
    }
    if (added) {
        FieldCounterOutputs::Deactivate(exportId);
    }
}

}
