// RFC 3986 percent-encoding of data, as mail links carry their subject and body.
#pragma once

#include <string>
#include <string_view>

namespace Tamsel::QrPercent {

// Every byte of the UTF-8 text other than A-Z, a-z, 0-9, "-", ".", "_" and "~" as "%" and two
// upper-case hexadecimal digits; a space is "%20", never "+".
std::string Encode(std::string_view text);
// The escapes that spell whole UTF-8 characters decoded; any other "%" copied as it stands, and
// "+" stays a plus sign, so the result is never malformed UTF-8 made by decoding.
std::string Decode(std::string_view text);

}
