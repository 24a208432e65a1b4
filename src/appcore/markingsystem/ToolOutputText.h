// The text a CryptoPro tool wrote, decoded in the locale's encoding: UTF-8 with every malformed
// byte read as U+FFFD, or CP866 where the locale names it. Decoding never fails.
#pragma once

#include <string>
#include <string_view>

namespace Tamsel::ToolOutputText {

enum class Encoding { Utf8, Cp866 };

// From LC_ALL, LC_CTYPE and LANG, the first set: CP866 when its code set is 866, else UTF-8.
Encoding OfLocale();

std::string Decode(std::string_view bytes, Encoding encoding);

}
