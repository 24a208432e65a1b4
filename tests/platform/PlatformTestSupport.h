// Helpers the platform tests share: the errno of a failed call and an environment variable set for one test.
#pragma once

#include "platform/IoError.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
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

// Sets or clears a variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}
