// The names of the print states.
#include "appcore/printing/ZiverPrintOutcome.h"

#include <stdexcept>

namespace Tamsel {

std::string_view StateName(ZiverPrintState state)
{
    switch (state) {
    case ZiverPrintState::Prepared:
        return "Prepared";
    case ZiverPrintState::Submitted:
        return "Submitted";
    case ZiverPrintState::DeliveryUnknown:
        return "DeliveryUnknown";
    case ZiverPrintState::Refused:
        return "Refused";
    }
    // Reached only by a number cast to the enum that is none of the four states, such as 4.
    throw std::invalid_argument("state");
}

}
