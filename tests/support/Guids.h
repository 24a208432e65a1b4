// GUIDs that tests can name: a number in the last group, in lower-case hex, as a version 4 GUID.
#pragma once

#include <cstdio>
#include <string>

namespace TestSupport {

inline std::string Guid(unsigned long long n)
{
    // Room for the widest number, though a GUID holds only twelve digits of it.
    char text[41];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llx", n);
    return text;
}

}
