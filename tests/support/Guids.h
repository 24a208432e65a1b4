// GUIDs that tests can name: a number in the last group, in lower-case hex, as a version 4 GUID.
#pragma once

#include <cstdio>
#include <string>

namespace TestSupport {

inline std::string Guid(unsigned long long n)
{
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llx", n);
    return text;
}

}
