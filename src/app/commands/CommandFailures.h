// The failures a command action raises to tell the dispatcher how it ended.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Tamsel {

// The action has already shown this failure to the user: counted as failed, shown no more.
class CommandReportedException : public std::runtime_error {
public:
    explicit CommandReportedException(const std::exception_ptr& inner);
    const std::exception_ptr& Inner() const noexcept { return inner_; }

private:
    std::exception_ptr inner_;
};

// The action could not start because another one runs: not run, reported to nobody.
class CommandRefusedException : public std::runtime_error {
public:
    CommandRefusedException();
};

}
