// A failure of the protected store: a finished sentence for the user, and what went wrong below it.
#pragma once

#include "core/services/TamselError.h"

#include <string>

namespace Orvane::Platform {

class ProtectionError : public Tamsel::InvalidDataError {
public:
    ProtectionError(const std::string& text, std::string cause)
        : Tamsel::InvalidDataError(text), cause_(std::move(cause))
    {
    }

    // The inner cause (a key file refused, the Secret Service silent, a failed authentication);
    // for logs and support, never shown as the message.
    const std::string& Cause() const noexcept { return cause_; }

private:
    std::string cause_;
};

}
