// Unprotects any bytes under a master key made for the run: a blob that opens or the unprotect
// text, nothing else; what opens protects and unprotects back to itself.
#include "platform/protection/DataProtection.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace DataProtection = Orvane::Platform::DataProtection;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string folder = std::filesystem::temp_directory_path() / ("zq-fuzz-protection-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    DataProtection::Run(std::vector<unsigned char>(1), true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const std::vector<unsigned char> plain = DataProtection::Run(std::span(data, size), false);
        if (DataProtection::Run(DataProtection::Run(plain, true), false) != plain) {
            std::abort();
        }
    } catch (const Orvane::Platform::ProtectionError& refusal) {
        if (std::string_view(refusal.what()) != DataProtection::UnprotectFailure) {
            std::abort();
        }
    }
    return 0;
}
