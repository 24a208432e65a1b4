// The coded error of the libraries, and the failure kinds that carry finished user text.
#include "core/services/TamselError.h"

#include "core/text/Utf16.h"

#include <typeinfo>

namespace Tamsel {

TamselError::TamselError(std::string code, std::string field, std::optional<std::int32_t> encoderStatus)
    : std::runtime_error(code + ": " + field)
    , code_(std::move(code))
    , field_(std::move(field))
    , encoderStatus_(encoderStatus)
{
}

std::string TamselError::PlainReason(const std::exception& failure)
{
    // Exactly this type: a derived failure speaks for itself through its message.
    if (typeid(failure) == typeid(TamselError)) {
        const auto* coded = static_cast<const TamselError*>(&failure);
        // Only U+0410..U+044F count as Russian letters; Ё and ё lie outside that block.
        for (const char32_t c : Orvane::Core::Utf16::CodePoints(coded->Field())) {
            if (c >= U'\u0410' && c <= U'\u044F') {
                return coded->Field();
            }
        }
        return "значение не подходит";
    }
    return failure.what();
}

JsonParseError::JsonParseError(const std::string& message, std::size_t bytePosition)
    : std::runtime_error(message)
    , bytePosition_(bytePosition)
{
}

}
