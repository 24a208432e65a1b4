// Recording what building a barcode element charges and traces, and replaying it on a later copy,
// so that an element taken from the engine's cache costs an operation what building it did.
#pragma once

#include "rendering/construction/SceneConstruction.h"
#include "rendering/text/RecordingBudget.h"
#include "rendering/text/TextResults.h"

#include <deque>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Orvane::Rendering::Construction {

// Passes every charge on to the scene's budget and keeps it, with the traces between charges, as
// steps. A charge the budget refuses is not kept.
class BarcodeStepRecorder final : public Tamsel::ITextBudget {
public:
    explicit BarcodeStepRecorder(Tamsel::ITextBudget& inner) : inner_(inner) {}
    BarcodeStepRecorder(const BarcodeStepRecorder&) = delete;
    BarcodeStepRecorder& operator=(const BarcodeStepRecorder&) = delete;

    void Reserve(std::int64_t bytes) override;
    void Path(const Geometry::Path& path) override;
    void ReplayPath(std::int32_t pointCount) override;
    // Tells `trace` (when there is one) and keeps the name, a string literal.
    void Trace(const SceneConstruction::Trace& trace, std::string_view name);

    const std::vector<BarcodeStep>& Steps() const noexcept { return steps_; }

private:
    Tamsel::ITextBudget& inner_;
    std::vector<BarcodeStep> steps_;
};

// Takes the recorded steps again, in order: charges on the budget, names to the trace.
void ReplaySteps(std::span<const BarcodeStep> steps, Tamsel::ITextBudget& budget,
                 const SceneConstruction::Trace& trace);

// A budget factory that hands out the caption budgets of `factory`, each wrapped so that its
// charges land in one more list of `charges`. The factory's null stays null.
class CaptionBudgetRecorder {
public:
    explicit CaptionBudgetRecorder(const SceneConstruction::BudgetFactory& factory);
    // The factory refers to this recorder.
    CaptionBudgetRecorder(const CaptionBudgetRecorder&) = delete;
    CaptionBudgetRecorder& operator=(const CaptionBudgetRecorder&) = delete;

    const SceneConstruction::BudgetFactory& Factory() const noexcept { return recording_; }
    // One list per budget handed out, in the order asked for.
    std::vector<ChargeList> Charges() const { return {charges_.begin(), charges_.end()}; }

private:
    const SceneConstruction::BudgetFactory& factory_;
    // A deque, so that a budget still alive keeps its list in place while more are asked for.
    std::deque<ChargeList> charges_;
    SceneConstruction::BudgetFactory recording_;
};

// Asks `factory` for one budget per list and charges each with its list, as measuring the caption did.
void ReplayCaptionBudgets(std::span<const ChargeList> charges, const SceneConstruction::BudgetFactory& factory);

}
