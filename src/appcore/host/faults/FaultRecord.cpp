// The text of one fault: when, what kind, and where.
#include "appcore/host/faults/FaultRecord.h"

#include "core/text/TypeName.h"

#include <typeinfo>

#include <cxxabi.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace Tamsel {

std::string FaultRecord::Of(
    const std::exception_ptr& failure, std::string_view stackTrace, std::chrono::system_clock::time_point at)
{
    return LocalTime(at) + " " + KindName(failure) + "\n" + std::string(stackTrace);
}

std::string FaultRecord::KindName(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        // The type of the object thrown, not of any base it could be caught as.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type != nullptr ? Orvane::Core::TypeName(*type) : std::string();
    }
}

std::string FaultRecord::LocalTime(std::chrono::system_clock::time_point at)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU's default time zone is the system's (TZ, else /etc/localtime).
    const icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8("yyyy-MM-dd HH:mm:ss"), icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) {
        // A record without its time still names the fault.
        return {};
    }
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    icu::UnicodeString text;
    format.format(static_cast<UDate>(milliseconds), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

}
