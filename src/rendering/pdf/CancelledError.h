// The failure that ends an operation whose caller asked it to stop.
#pragma once

#include <exception>
#include <stdexcept>
#include <stop_token>

namespace Tamsel {

// Not a fault: callers that asked for the stop expect it and show nothing.
class CancelledError : public std::runtime_error {
public:
    CancelledError();
};

// Throws CancelledError once the stop was asked for.
void StopWhenAsked(const std::stop_token& stop);

// Whether the failure is a CancelledError.
bool IsCancellation(const std::exception_ptr& failure);

}
