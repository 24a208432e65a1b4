// The device identity over the file system: the id's file, the machine-id files and the host name.
#include "platform/system/DeviceIdentity.h"

#include "core/digests/Sha256.h"
#include "core/text/GuidText.h"
#include "platform/IoError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/LockFile.h"
#include "platform/files/OutputFile.h"
#include "platform/system/SystemDescription.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace Orvane::Platform::DeviceIdentity {
namespace {

// Mixed in so that the fingerprint names this program's view of the machine, not the machine id.
constexpr const char* FingerprintSalt = "ziver-quorin device fingerprint 1\n";
constexpr std::size_t DeviceFileLimit = 256;

std::string SmallFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string text(DeviceFileLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Held while the id is made, waited for as long as another maker can take.
LockFile HoldMaking(const std::string& path)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (;;) {
        try {
            return LockFile::Hold(path + ".lock", LockFile::Removal::Keep);
        } catch (const IoError& failure) {
            if (failure.Code() != std::errc::resource_unavailable_try_again || std::chrono::steady_clock::now() > giveUp) {
                throw;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}

std::string DeviceId(const std::string& path)
{
    if (std::string kept = SmallFileText(path); Core::GuidText::IsValid(kept)) {
        return kept;
    }
    const LockFile making = HoldMaking(path);
    // Another maker may have finished while this one waited.
    if (std::string kept = SmallFileText(path); Core::GuidText::IsValid(kept)) {
        return kept;
    }
    const std::string made = Core::GuidText::New();
    const std::string staging = path + "." + Core::GuidText::NewCompact() + ".tmp";
    try {
        OutputFile file = OutputFile::CreateOwnerOnly(staging);
        file.Write(made + "\n");
        file.Flush();
        file.Close();
        FileSystem::Replace(staging, path);
    } catch (const IoError&) {
        if (FileSystem::FileExists(staging)) {
            FileSystem::Remove(staging);
        }
        throw;
    }
    return made;
}

std::string Fingerprint(const std::string& machineIdPath)
{
    const std::string machineId = SmallFileText(machineIdPath);
    if (machineId.empty()) {
        return {};
    }
    Core::Sha256 hash;
    hash.Update(std::string_view(FingerprintSalt));
    hash.Update(machineId);
    return hash.Final();
}

std::string Fingerprint()
{
    std::string fingerprint = Fingerprint("/etc/machine-id");
    return fingerprint.empty() ? Fingerprint("/var/lib/dbus/machine-id") : fingerprint;
}

std::string DeviceName()
{
    return SystemDescription::ComputerName();
}

}
