// Adding a run's result to the tally.
#include "appcore/direct/DirectPrintHanded.h"

namespace Tamsel {

void DirectPrintHanded::Add(std::int32_t labels, const std::optional<std::string>& problem)
{
    // The command flow's wording of a batch whose delivery is unknown.
    static const std::string undelivered = "не удалось передать принтеру: ";
    Reported = true;
    Sent += labels;
    if (problem && problem->starts_with(undelivered)) {
        Unknown = true;
    }
}

}
