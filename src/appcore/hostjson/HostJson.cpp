// Parsing under the contract's rules.
#include "appcore/hostjson/HostJson.h"

#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"

#include <limits>

namespace Tamsel {

Orvane::Core::Json HostJson::Parse(std::string_view text, const HostJsonOptions& options)
{
    // Callers bound their inputs themselves; a repeated member's last value stands.
    static const Orvane::Core::StrictJson::Failures failures {
        [] { return std::make_exception_ptr(HostJsonError("JSON: слишком много данных.")); }, {}, {}};
    try {
        return Orvane::Core::StrictJson::ParseValue(
            text, std::numeric_limits<std::size_t>::max(), options.depthLimit, failures);
    } catch (const JsonParseError& failure) {
        throw HostJsonError(std::string("JSON: ") + failure.what());
    }
}

}
