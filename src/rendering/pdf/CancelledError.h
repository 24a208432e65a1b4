// The failure that ends an operation whose caller asked it to stop.
#pragma once

#include <stdexcept>

namespace Tamsel {

// Not a fault: callers that asked for the stop expect it and show nothing.
class CancelledError : public std::runtime_error {
public:
    CancelledError();
};

}
