// Opens any bytes as a sealed code file under a key made for the run: plain bytes come back
// unchanged, sealed ones fail with the vault's Russian texts, and nothing else may happen.
#include "appcore/codes/HonestCodeVault.h"
#include "core/services/TamselError.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string folder = std::filesystem::temp_directory_path() / ("zq-fuzz-vault-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder + "/data");
    std::filesystem::create_directories(folder + "/config");
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    Tamsel::HonestCodeVault::Seal(std::vector<unsigned char>(1));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> bytes(data, size);
    const bool sealed = size >= 10 && std::string_view(reinterpret_cast<const char*>(data), 10) == Tamsel::HonestCodeVault::Magic;
    try {
        const std::vector<unsigned char> opened = Tamsel::HonestCodeVault::Open(bytes, "fuzz.json");
        if (!sealed && !std::equal(opened.begin(), opened.end(), bytes.begin(), bytes.end())) {
            std::abort();
        }
        if (sealed && opened.size() + Tamsel::HonestCodeVault::HeaderSize != size) {
            std::abort();
        }
    } catch (const Tamsel::InvalidDataError& refusal) {
        if (!sealed || std::string_view(refusal.what()).find("файл") == std::string_view::npos) {
            std::abort();
        }
    }
    return 0;
}
