// A text budget that passes every charge on to another budget and records it for replaying.
#pragma once

#include "rendering/text/TextEngine.h"

namespace Orvane::Rendering {

// The inner budget (an operation budget or another recorder) must outlive the recorder. A charge
// the inner budget refuses is not recorded.
class TextEngine::RecordingBudget final : public Tamsel::ITextBudget {
public:
    explicit RecordingBudget(Tamsel::ITextBudget& inner) : inner_(inner) {}
    // Wraps another recorder; a recorder is never copied, which would fork its charges.
    explicit RecordingBudget(RecordingBudget& inner) : RecordingBudget(static_cast<Tamsel::ITextBudget&>(inner)) {}
    RecordingBudget(const RecordingBudget&) = delete;
    RecordingBudget& operator=(const RecordingBudget&) = delete;

    void Reserve(std::int64_t bytes) override;
    void Path(const Geometry::Path& path) override;
    void ReplayPath(std::int32_t pointCount) override;

    // The charges so far, in the form TextEngine::Replay takes.
    const ChargeList& Charges() const noexcept { return charges_; }

private:
    Tamsel::ITextBudget& inner_;
    ChargeList charges_;
};

}
