// What identifies this computer to the workspace service: a random device id kept once in a file,
// a fingerprint of the machine that never shows the system's own machine id, and the host name.
#pragma once

#include <string>

namespace Orvane::Platform::DeviceIdentity {

// The GUID kept in the file; a new one put there when the file is missing or holds no GUID. Made
// under the lock file beside it (path + ".lock") and put in place whole, so two makers keep one.
std::string DeviceId(const std::string& path);
// 64 lower-case hex digits of SHA-256 over a constant of the program and the system's machine id
// (/etc/machine-id, else /var/lib/dbus/machine-id); empty when the system has none.
std::string Fingerprint();
// The same over a given machine-id file, for tests.
std::string Fingerprint(const std::string& machineIdPath);
// The computer's host name.
std::string DeviceName();

}
