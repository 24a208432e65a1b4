// Reads any bytes as a connection status file, `integrations.json` and its extra accounts' file:
// never a failure (damage reads as no entries); every entry a known key of the file's kind; the
// main file's statuses written again and read back unchanged.
#include "appcore/integrations/IntegrationStatusStore.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& StatusFolder()
{
    static const fs::path folder = fs::temp_directory_path() / ("fuzz_integration_status_" + std::to_string(::getpid()));
    return folder;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Tamsel::IntegrationStatusStore;
    fs::remove_all(StatusFolder());
    fs::create_directories(StatusFolder());
    const std::string path = (StatusFolder() / "integrations.json").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    for (const bool cabinets : {false, true}) {
        IntegrationStatusStore::Statuses statuses;
        try {
            statuses = IntegrationStatusStore::ReadFile(path, cabinets);
        } catch (...) {
            std::abort();
        }
        if (size > IntegrationStatusStore::FileLimit && !statuses.empty()) {
            std::abort();
        }
        for (const auto& [key, status] : statuses) {
            if (!IntegrationStatusStore::Known(key) || (key.find('~') != std::string::npos) != cabinets) {
                std::abort();
            }
        }
        if (!cabinets && !statuses.empty()) {
            const IntegrationStatusStore again((StatusFolder() / "again" / "integrations.json").string());
            try {
                for (const auto& [key, status] : statuses) {
                    again.Write(key, status);
                }
            } catch (...) {
                std::abort();
            }
            if (IntegrationStatusStore::ReadFile(again.Path(), false) != statuses) {
                std::abort();
            }
        }
    }
    return 0;
}
