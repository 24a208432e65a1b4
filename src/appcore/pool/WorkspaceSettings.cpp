// The workspace settings in force and the client made from them, per set of program services.
#include "appcore/pool/WorkspaceSettings.h"

#include "core/json/Json.h"
#include "core/services/ServiceSlot.h"
#include "documents/paths/Paths.h"
#include "documents/paths/SettingsObjectFile.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <utility>

namespace Tamsel {
namespace {

// Keeps one settings value and one HTTPS client per installed service slot, both filled on first
// need under the slot's mutex. Current and Shared read the settings file only while the slot holds
// no settings, and Shared then builds the client from whatever settings are in force. Configure
// swaps both under one lock, so no caller finds a client made from other settings. Current hands
// out a copy and Shared hands out shared ownership, so a request already holding a transport keeps
// it alive after Configure.
struct WorkspaceInForce {
    std::mutex lock;
    std::optional<WorkspaceSettings> settings;
    std::shared_ptr<const WorkspaceSettings::Transport> transport;
};

std::shared_ptr<const WorkspaceSettings::Transport> MakeTransport(const WorkspaceSettings& settings)
{
    Orvane::Platform::HttpsClientOptions options;
    options.timeout = settings.Timeout;
    options.followRedirects = false;
    options.bodyLimit = WorkspaceSettings::BodyLimit;
    options.certificateAuthorities = settings.CertificateAuthorities;
    options.resolve = settings.Resolve;
    return std::make_shared<const WorkspaceSettings::Transport>(
        WorkspaceSettings::Transport {settings.Root(), Orvane::Platform::HttpsClient(std::move(options))});
}

}

WorkspaceSettings WorkspaceSettings::Current()
{
    const auto slot = Orvane::Core::ServiceSlot<WorkspaceInForce>::Installed();
    const std::scoped_lock guard(slot->lock);
    // If Read throws, the slot stays empty and the next call reads the file again.
    if (!slot->settings) {
        slot->settings = Read(Paths::At(FileName));
    }
    return *slot->settings;
}

void WorkspaceSettings::Configure(WorkspaceSettings settings)
{
    // Built before the lock and before the settings are moved from: if it throws, the old pair
    // stays in force untouched.
    auto transport = MakeTransport(settings);
    const auto slot = Orvane::Core::ServiceSlot<WorkspaceInForce>::Installed();
    const std::scoped_lock guard(slot->lock);
    slot->settings = std::move(settings);
    slot->transport = std::move(transport);
}

std::shared_ptr<const WorkspaceSettings::Transport> WorkspaceSettings::Shared()
{
    const auto slot = Orvane::Core::ServiceSlot<WorkspaceInForce>::Installed();
    const std::scoped_lock guard(slot->lock);
    if (!slot->settings) {
        slot->settings = Read(Paths::At(FileName));
    }
    if (!slot->transport) {
        slot->transport = MakeTransport(*slot->settings);
    }
    return slot->transport;
}

WorkspaceSettings WorkspaceSettings::Read(const std::string& path)
{
    WorkspaceSettings settings;
    const std::optional<Orvane::Core::Json> read = ReadSettingsObject(path, FileLimit, "workspace settings");
    if (!read) {
        return settings;
    }
    const Orvane::Core::Json& root = *read;
    // An empty text is treated like a missing one: {"host": ""} and {"host": 5} both keep the
    // default, so Root() never lacks a host because of the file.
    if (const auto host = root.find("host"); host != root.end() && host->is_string() && !host->get<std::string>().empty()) {
        settings.Host = host->get<std::string>();
    }
    return settings;
}

}
