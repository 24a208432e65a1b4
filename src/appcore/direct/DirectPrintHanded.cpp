// Adding a run's result to the tally.
#include "appcore/direct/DirectPrintHanded.h"

namespace Tamsel {

void DirectPrintHanded::Add(std::int32_t labels, const std::optional<ZiverPrintProblem>& problem)
{
    Reported = true;
    Sent += labels;
    if (problem && problem->Kind == ZiverPrintProblemKind::Undelivered) {
        Unknown = true;
    }
}

}
