// Standard base64 (RFC 4648 alphabet with padding) as embedded pictures are stored.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Core {

// Text that is not standard base64; deliberately not a coded error.
class Base64FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Base64 {
public:
    // The decoded bytes; Base64FormatError for text that is not standard base64.
    static std::vector<unsigned char> Decode(std::string_view text);
    // Whether the text decodes, without decoding it.
    static bool IsValid(std::string_view text);
    // Standard base64 with padding, in one unbroken line.
    static std::string Encode(std::span<const unsigned char> bytes);

private:
    // The decoded length of valid text, none otherwise; writes the bytes when `out` is given.
    static std::optional<std::size_t> Run(std::string_view text, unsigned char* out);
};

}
