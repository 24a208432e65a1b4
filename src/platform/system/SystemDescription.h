// What the operating system calls itself and the computer, for support reports and print records.
#pragma once

#include <string>

namespace Orvane::Platform::SystemDescription {

// The distribution's name and version (PRETTY_NAME of /etc/os-release, else "Linux"), a comma and
// the kernel's name and release: "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64". Never fails:
// a part that cannot be read is left out.
std::string Text();
// The computer's host name; "localhost" when the system gives none.
std::string ComputerName();

}
