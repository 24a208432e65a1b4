// The coded error of the libraries, and the failure kinds that carry finished user text.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace Tamsel {

class TamselError : public std::runtime_error {
public:
    TamselError(std::string code, std::string field, std::optional<std::int32_t> encoderStatus = std::nullopt);

    const std::string& Code() const noexcept { return code_; }
    const std::string& Field() const noexcept { return field_; }
    // Set only by barcode encoding failures: the barcode library's status.
    std::optional<std::int32_t> EncoderStatus() const noexcept { return encoderStatus_; }

    // The short reason to show for any failure: a coded error's field when it is Russian text,
    // otherwise a fixed phrase; any other failure's message.
    static std::string PlainReason(const std::exception& failure);

private:
    std::string code_;
    std::string field_;
    std::optional<std::int32_t> encoderStatus_;
};

// Data that cannot be used; the message is a finished Russian sentence shown unchanged.
class InvalidDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A call made in a state that does not allow it (a programming fault of the caller).
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Malformed JSON text, or nesting deeper than the reader allows.
class JsonParseError : public std::runtime_error {
public:
    JsonParseError(const std::string& message, std::size_t bytePosition);
    std::size_t BytePosition() const noexcept { return bytePosition_; }

private:
    std::size_t bytePosition_;
};

}
