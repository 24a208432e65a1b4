// The typed reads of ValueRules on a value already looked up, without copying texts.
#include "core/json/ValueReads.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <cmath>
#include <stdexcept>

namespace Orvane::Core::ValueReads {

namespace {

// Text and Number return at once when the looked-up value fits; otherwise they call the ValueRules
// read for the error it throws. Reaching this function means that read succeeded, so `value` was
// not what `object` holds under `key`.
[[noreturn]] void Unreachable()
{
    throw std::logic_error("ValueRules accepted a value that its fast path refused");
}

}

const Json* Member(const Json& object, std::string_view key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(std::string(key));
    // Points into the object, so it holds only while that member stays in place.
    return found == object.end() ? nullptr : &*found;
}

const std::string& Text(const Json& object, const Json* value, std::string_view key)
{
    if (value != nullptr && value->is_string()) {
        return value->get_ref<const std::string&>();
    }
    ValueRules::S(object, key);
    Unreachable();
}

double Number(const Json& object, const Json* value, std::string_view key)
{
    if (value != nullptr && value->is_number()) {
        const double number = value->get<double>();
        // A non-finite number falls through to ValueRules::N, which refuses it too.
        if (std::isfinite(number)) {
            return number;
        }
    }
    ValueRules::N(object, key);
    Unreachable();
}

}
