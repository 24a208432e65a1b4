// The sample time, kept per label and change.
#include "datapanel/settings/FieldSampleTime.h"

#include "appcore/printing/PrintClock.h"

#include <utility>

namespace Tamsel {

// Hands out one clock reading for as long as the label id and its change count stay the same.
FieldSampleTime::FieldSampleTime(Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return PrintClock::Now(); }))
{
}

Orvane::Core::DocumentFields::Time FieldSampleTime::Now(const std::optional<std::string>& documentId, std::uint64_t changes)
{
    // Without the first test, an opening call with no label and count 0 would match the initial
    // members and read an empty time.
    if (!taken_ || documentId != documentId_ || changes != changes_) {
        taken_ = clock_();
        documentId_ = documentId;
        changes_ = changes;
    }
    return *taken_;
}

}
