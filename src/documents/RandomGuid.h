// New random identifiers for file names: version 4 GUIDs from OpenSSL's generator.
#pragma once

#include <string>

namespace Tamsel::RandomGuid {

// 32 lower-case hexadecimal digits, no dashes or braces.
std::string Compact();

}
