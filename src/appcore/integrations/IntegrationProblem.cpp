// The failure the integrations raise.
#include "appcore/integrations/IntegrationProblem.h"

#include <utility>

namespace Tamsel {

// Carries the user's text in the base class and keeps the causing exception.
IntegrationProblem::IntegrationProblem(const std::string& message, std::exception_ptr cause)
    : std::runtime_error(message), cause_(std::move(cause))
{
}

}
