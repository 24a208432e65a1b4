// The numbering of an unattended print over the profile's stores.
#include "appcore/autoprint/AutoPrintNumbering.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/numbering/FieldNumbering.h"
#include "appcore/numbering/PictureMarks.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/reprints/ReprintDocs.h"
#include "appcore/runs/PrintJobStore.h"
#include "core/json/ValueRules.h"
#include "documents/paths/Paths.h"
#include "platform/files/LockFile.h"
#include "platform/system/SystemDescription.h"

#include <algorithm>

namespace Tamsel {

namespace {

// The program's own store services.
struct ProgramCodeStore {
    // Must stay above services, which is initialized from it.
    HonestStoreCodeRules rules;
    HonestCodeStore::Services services {HonestCodeVault::Object(), rules, nullptr,
        [] { return Orvane::Platform::SystemDescription::ComputerName(); }};
};

}

// Members are built in the order declared and destroyed in reverse, so the stores exist before the
// numbering that uses them and outlive it. Services passed in are kept by reference and must
// outlive the run; without them the run's own program services are used.
struct AutoPrintNumbering::Run {
    explicit Run(const HonestCodeStore::Services* given) : services(given != nullptr ? *given : program.services) {}

    ProgramCodeStore program;
    const HonestCodeStore::Services& services;
    HonestCodeStore codes {HonestCodeStore::DefaultPath(), services};
    FieldCounterStore counters = FieldCounterStore::OfProfile();
    PictureMarks pictures;
    ReprintDocs docs {services.vault, codes};
    FieldNumbering numbering {counters, codes, pictures, docs};
    // Another copy starting meanwhile must not take the run's reserved codes for orphans.
    std::optional<Orvane::Platform::LockFile> hold;
};

AutoPrintNumbering::AutoPrintNumbering(const HonestCodeStore::Services* codeStore) : run_(std::make_unique<Run>(codeStore)) {}

AutoPrintNumbering::~AutoPrintNumbering() = default;

bool AutoPrintNumbering::Needed(const Orvane::Core::Json& document) const { return run_->numbering.Needed(document); }

// Collects the counter values of each label in order, so that taken_[i] belongs to labels_[i], and
// returns the shortage text or none. Call it once per object: labels_ is replaced but taken_ is
// only appended to, so a second call would break that pairing.
std::optional<std::string> AutoPrintNumbering::Take(
    const std::vector<DocumentPtr>& labels, const std::string& title, const std::string& printer)
{
    FieldNumbering& numbering = run_->numbering;
    numbering.Options().Title = title;
    numbering.Options().Printer = printer;
    // Every batch's attempt is recorded in the store, which settles the codes by it.
    numbering.Options().AttemptSettled = true;
    labels_ = labels;
    taken_.reserve(labels.size());
    for (const DocumentPtr& label : labels) {
        taken_.push_back(numbering.Take(label));
    }
    const std::string product = numbering.ShortageProduct();
    if (product.empty()) {
        return std::nullopt;
    }
    return numbering.Summary() + "\n" + product;
}

AutoPrintNumbering::DocumentPtr AutoPrintNumbering::Label(std::size_t index) const
{
    // The checked access throws for an index beyond the labels taken. A label without values is
    // returned as it was given, without waiting for the lock.
    const Orvane::Core::DocumentFields::CounterValues& values = taken_.at(index);
    if (values.empty()) {
        return labels_.at(index);
    }
    // The run's numbering belongs to one thread at a time; distinct labels are built on several.
    const std::lock_guard guard(applying_);
    return run_->numbering.Apply(labels_[index], values);
}

// The hold is taken before any code is reserved and stays until Settle; if reserving fails it is
// dropped and the error passed on. The attempt callback is installed only after the reservation
// has succeeded.
void AutoPrintNumbering::Reserve(std::function<void(std::int32_t)> attempt)
{
    FieldNumbering& numbering = run_->numbering;
    if (numbering.ExportsMarks()) {
        run_->hold.emplace(PrintJobStore(Paths::At("runtime/profile/print-jobs")).HoldPhysical(numbering.JobId()));
    }
    try {
        numbering.Reserve();
    } catch (...) {
        run_->hold.reset();
        throw;
    }
    numbering.Options().OnAttempt = std::move(attempt);
}

// The count is a running total, not an increment: calls with 10 and then 25 leave 25. It is
// remembered only if the numbering accepted the attempt without throwing.
void AutoPrintNumbering::Attempt(std::int32_t count)
{
    run_->numbering.Attempt(count);
    attempted_ = std::max(attempted_, count);
}

// Closes the run with the number of labels used: sent if the print returned, otherwise the highest
// attempted. With 50 labels, 30 attempted and no return, used is 30.
void AutoPrintNumbering::Settle(bool returned, std::int32_t sent)
{
    FieldNumbering& numbering = run_->numbering;
    if (numbering.Any()) {
        // A print that failed may have sent every label it attempted.
        const std::int32_t used = std::clamp(returned ? sent : attempted_, 0, static_cast<std::int32_t>(taken_.size()));
        if (numbering.ExportsMarks()) {
            run_->codes.FinishAttempt(numbering.JobId(), used);
        }
        // Tells the numbering how many of the used labels carry a given variable. If labels 0, 2
        // and 4 carry it and 3 labels were used, the answer is 2. The clamp above keeps this range
        // inside taken_.
        numbering.Release([this, used](const std::string& variableId) {
            return static_cast<std::int64_t>(std::count_if(taken_.begin(), taken_.begin() + used,
                [&variableId](const auto& values) { return values.contains(variableId); }));
        });
    }
    // Released last, so the lock still covers the codes while they are being settled.
    run_->hold.reset();
}

}
