// The per-user name under which the copies of the program find each other.
#pragma once

#include <string>
#include <string_view>

namespace Tamsel::HandOverName {

// "Orvane-open-com.orvane.app-" and the first 12 hexadecimal digits of the SHA-256 of the
// account name's exact UTF-8 bytes (so names differing only in case give different names).
std::string For(std::string_view userName);

}
