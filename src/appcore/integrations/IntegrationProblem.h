// The one failure the integrations raise: finished Russian text for the user, shown unchanged,
// and the failure that caused it when there was one.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Tamsel {

class IntegrationProblem : public std::runtime_error {
public:
    explicit IntegrationProblem(const std::string& message, std::exception_ptr cause = nullptr);

    // None when the integration itself decided the failure.
    const std::exception_ptr& Cause() const noexcept { return cause_; }

private:
    std::exception_ptr cause_;
};

}
