// A failed spooler call: a file error whose message is the step's user text, and the spooler's own
// status of exactly that call as its cause.
#pragma once

#include "platform/IoError.h"

#include <string>
#include <system_error>

namespace Orvane::Platform {

// What the spooler said about one failed call: its status number and its message for it.
struct SpoolerStatus {
    int Code = 0;
    std::string Message;
};

// The error category of spooler status numbers (IPP status codes).
const std::error_category& SpoolerStatusCategory() noexcept;

class SpoolerError : public IoError {
public:
    // The texts of the steps of a job, as the user sees them.
    static constexpr const char* PrinterNotOpened = "принтер не открылся";
    static constexpr const char* JobNotStarted = "задание не началось";
    static constexpr const char* PageNotStarted = "страница не началась";
    static constexpr const char* PageNotFinished = "страница не завершилась";
    static constexpr const char* DataNotAccepted = "данные не приняты";
    static constexpr const char* JobNotFinished = "задание не завершилось";

    SpoolerError(const std::string& stepText, SpoolerStatus cause);

    const SpoolerStatus& Cause() const noexcept { return cause_; }

private:
    SpoolerStatus cause_;
};

}
