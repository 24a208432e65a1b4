// Helpers the platform tests share: the errno of a failed call and an environment variable set for one test.
#pragma once

#include "platform/IoError.h"
#include "support/ScopedVariable.h"

#include <functional>
#include <system_error>

namespace PlatformTestSupport {

// The errno of the IoError the action throws; std::errc() when it passes.
inline std::errc ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Orvane::Platform::IoError& failure) {
        return static_cast<std::errc>(failure.Code().value());
    }
    return std::errc();
}

using ::ScopedVariable;

}
