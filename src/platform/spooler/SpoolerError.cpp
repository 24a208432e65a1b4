// A failed spooler call: a file error whose message is the step's user text, and the spooler's own
// status of exactly that call as its cause.
#include "platform/spooler/SpoolerError.h"

#include <cups/ipp.h>

#include <utility>

namespace Orvane::Platform {

namespace {

class StatusCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "spooler"; }
    std::string message(int code) const override { return ippErrorString(static_cast<ipp_status_t>(code)); }
};

}

const std::error_category& SpoolerStatusCategory() noexcept
{
    static const StatusCategory category;
    return category;
}

SpoolerError::SpoolerError(const std::string& stepText, SpoolerStatus cause)
    : IoError(std::error_code(cause.Code, SpoolerStatusCategory()), stepText), cause_(std::move(cause))
{
}

}
