// The failure that ends an operation whose caller asked it to stop.
#pragma once

#include <exception>
#include <stdexcept>

namespace Tamsel {

// Not a fault: callers that asked for the stop expect it and show nothing.
class CancelledError : public std::runtime_error {
public:
    CancelledError();
};

// Whether the failure is a CancelledError.
bool IsCancellation(const std::exception_ptr& failure);

}
