// Recording what building a barcode element charges and traces, and replaying it on a later copy.
#include "rendering/construction/BarcodeRecording.h"

#include <stdexcept>

namespace Orvane::Rendering::Construction {
namespace {

using Step = BarcodeStep;

// A caption budget that owns the factory's budget and records into a list kept by the recorder.
class RecordedCaptionBudget final : public Tamsel::ITextBudget {
public:
    // The inner budget must not be null, because recorder_ is built on *inner_. inner_ is declared
    // before recorder_, so it exists when recorder_ binds to it and goes away after it.
    RecordedCaptionBudget(std::unique_ptr<Tamsel::ITextBudget> inner, ChargeList& charges)
        : inner_(std::move(inner))
        , recorder_(*inner_)
        , charges_(charges)
    {
    }
    // The charges reach the outside list only here. Until the budget is destroyed its list stays
    // empty, and the list has to outlive the budget.
    ~RecordedCaptionBudget() override { charges_ = recorder_.Charges(); }
    RecordedCaptionBudget(const RecordedCaptionBudget&) = delete;
    RecordedCaptionBudget& operator=(const RecordedCaptionBudget&) = delete;

    void Reserve(std::int64_t bytes) override { recorder_.Reserve(bytes); }
    void Path(const Geometry::Path& path) override { recorder_.Path(path); }
    void ReplayPath(std::int32_t pointCount) override { recorder_.ReplayPath(pointCount); }

private:
    std::unique_ptr<Tamsel::ITextBudget> inner_;
    TextEngine::RecordingBudget recorder_;
    ChargeList& charges_;
};

}

void BarcodeStepRecorder::Reserve(std::int64_t bytes)
{
    inner_.Reserve(bytes);
    steps_.push_back({Step::Kind::Reserve, bytes, {}});
}

void BarcodeStepRecorder::Path(const Geometry::Path& path)
{
    inner_.Path(path);
    // Only the point count is kept, not the geometry, so a replay charges this step through
    // ReplayPath.
    steps_.push_back({Step::Kind::Path, Tamsel::BudgetPointCount(path), {}});
}

void BarcodeStepRecorder::ReplayPath(std::int32_t pointCount)
{
    inner_.ReplayPath(pointCount);
    steps_.push_back({Step::Kind::Path, pointCount, {}});
}

void BarcodeStepRecorder::Trace(const SceneConstruction::Trace& trace, std::string_view name)
{
    if (trace) {
        trace(name);
    }
    // The name is kept even when nobody listens now, since a later replay may be given a trace.
    steps_.push_back({Step::Kind::Trace, 0, name});
}

void ReplaySteps(std::span<const BarcodeStep> steps, Tamsel::ITextBudget& budget,
                 const SceneConstruction::Trace& trace)
{
    for (const BarcodeStep& step : steps) {
        switch (step.What) {
        case Step::Kind::Reserve:
            budget.Reserve(step.Amount);
            break;
        case Step::Kind::Path:
            budget.ReplayPath(static_cast<std::int32_t>(step.Amount));
            break;
        case Step::Kind::Trace:
            if (trace) {
                trace(step.Name);
            }
            break;
        }
    }
}

CaptionBudgetRecorder::CaptionBudgetRecorder(const SceneConstruction::BudgetFactory& factory)
    : factory_(factory)
    , recording_([this]() -> std::unique_ptr<Tamsel::ITextBudget> {
        // A null budget returns before a list is added, so lists and budgets stay paired one to
        // one. The reference from emplace_back remains good while later calls append to the deque.
        auto inner = factory_();
        if (!inner) {
            return nullptr;
        }
        return std::make_unique<RecordedCaptionBudget>(std::move(inner), charges_.emplace_back());
    })
{
}

void ReplayCaptionBudgets(std::span<const ChargeList> charges, const SceneConstruction::BudgetFactory& factory)
{
    // An empty list still asks for a budget, so the factory is called as often as during
    // measuring. Each budget is destroyed before the next is requested, and an error part way
    // leaves the earlier lists charged.
    for (const ChargeList& list : charges) {
        const std::unique_ptr<Tamsel::ITextBudget> budget = factory();
        if (!budget) {
            // What measuring the caption says of a factory that gives nothing.
            throw std::invalid_argument("the caption's budget factory gave no budget");
        }
        TextEngine::Replay(list, *budget);
    }
}

}
