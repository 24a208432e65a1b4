// The device identity over the file system: the id's file, the machine-id files and the host name.
#include "platform/system/DeviceIdentity.h"

#include "core/digests/Sha256.h"
#include "core/text/GuidText.h"
#include "platform/IoError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/OutputFile.h"
#include "platform/system/SystemDescription.h"

#include <cerrno>
#include <fstream>
#include <iterator>

namespace Orvane::Platform::DeviceIdentity {
namespace {

// Mixed in so that the fingerprint names this program's view of the machine, not the machine id.
constexpr const char* FingerprintSalt = "ziver-quorin device fingerprint 1\n";
constexpr std::size_t ReadLimit = 256;

std::string SmallFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string text(ReadLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}

std::string DeviceId(const std::string& path)
{
    if (std::string kept = SmallFileText(path); Core::GuidText::IsValid(kept)) {
        return kept;
    }
    const std::string made = Core::GuidText::New();
    const std::string staging = path + "." + Core::GuidText::NewCompact() + ".tmp";
    {
        OutputFile file = OutputFile::CreateOwnerOnly(staging);
        file.Write(made + "\n");
        file.Flush();
        file.Close();
    }
    try {
        if (FileSystem::FileExists(path)) {
            // A damaged id is replaced whole.
            FileSystem::Replace(staging, path);
            return made;
        }
        FileSystem::HardLink(staging, path);
    } catch (const IoError& failure) {
        FileSystem::Remove(staging);
        if (failure.Code() != std::errc::file_exists) {
            throw;
        }
        // Another process put its id there first.
        return SmallFileText(path);
    }
    FileSystem::Remove(staging);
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
