// The connection status files: read whole, any damage counting as no entries; written whole.
#include "appcore/integrations/IntegrationStatusStore.h"

#include "appcore/integrations/IntegrationHttp.h"
#include "appcore/integrations/Integrations.h"
#include "core/json/Json.h"
#include "core/json/JsonWriter.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Keeps check results in two JSON files that share one format, split by whether the connection key
// contains "~". Read loads both through ReadFile and merges them. Write picks one file, reads it,
// changes a single entry and replaces the file as a whole. StatusOf and StatusEntry convert an
// entry in each direction and must stay in step, member by member.
constexpr std::size_t MostCabinetDigits = 20;

std::optional<OffsetDateTime> StatusMoment(const Json& entry, const char* name)
{
    const auto found = entry.find(name);
    const std::string text = IntegrationHttp::Text(found != entry.end() ? &*found : nullptr);
    try {
        // A moment that does not parse costs only itself, unlike a wrong kind of text or flag,
        // which discards the whole file.
        return OffsetDateTime::Parse(text);
    } catch (const InvalidDataError&) {
        return std::nullopt;
    }
}

// Strings and null as the file allows them; a value of another kind damages the whole file.
std::string StatusTextMember(const Json& entry, const char* name)
{
    const auto found = entry.find(name);
    if (found == entry.end() || found->is_null()) {
        return "";
    }
    if (!found->is_string()) {
        throw InvalidDataError("неверный тип");
    }
    return found->get<std::string>();
}

IntegrationStatus StatusOf(const Json& entry)
{
    IntegrationStatus status;
    status.Shop = StatusTextMember(entry, "shop");
    status.Inn = StatusTextMember(entry, "inn");
    status.ExpiresAt = StatusMoment(entry, "expiresAt");
    // CheckedAt is not optional, so the smallest moment stands for "not known".
    status.CheckedAt = StatusMoment(entry, "checkedAt").value_or(OffsetDateTime::Smallest());
    if (const auto test = entry.find("test"); test != entry.end() && !test->is_null()) {
        if (!test->is_boolean()) {
            throw InvalidDataError("неверный тип");
        }
        status.Test = test->get<bool>();
    }
    return status;
}

Json StatusEntry(const IntegrationStatus& status)
{
    Json entry = Json::object();
    entry["shop"] = status.Shop;
    entry["inn"] = status.Inn;
    // Written as null when there is no expiry; on reading, IntegrationHttp::Text turns null into
    // "".
    entry["expiresAt"] = status.ExpiresAt ? Json(status.ExpiresAt->RoundTrip()) : Json(nullptr);
    entry["test"] = status.Test;
    entry["checkedAt"] = status.CheckedAt.RoundTrip();
    return entry;
}

}

IntegrationStatusStore::IntegrationStatusStore(std::string path) : path_(std::move(path)) {}

std::string IntegrationStatusStore::CabinetsPath() const
{
    // The second file sits in the main file's folder: "a/integrations.json" gives
    // "a/integration-cabinets.json".
    return (std::filesystem::path(path_).parent_path() / CabinetsFile).string();
}

bool IntegrationStatusStore::Known(std::string_view key)
{
    const std::size_t separator = key.find('~');
    // Without a separator the position is npos and substr returns the whole key.
    const std::string_view service = key.substr(0, separator);
    const auto& registered = Integrations::Registered();
    const bool known = std::ranges::any_of(registered, [&](const auto& connector) { return connector->Key() == service; });
    if (!known || separator == std::string_view::npos) {
        return known;
    }
    const std::string_view digits = key.substr(separator + 1);
    // The number is checked as characters and not converted, so 20 digits cannot overflow. A
    // second "~" fails the digit test, as does an empty tail.
    return !digits.empty() && digits.size() <= MostCabinetDigits
        && std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
}

IntegrationStatusStore::Statuses IntegrationStatusStore::ReadFile(const std::string& path, bool cabinets)
{
    // symlink_status does not follow links, so a dangling link still counts as existing and
    // reaches the link check below instead of passing for a missing file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path))) {
        return {};
    }
    Paths::NoLinks(path);
    const auto tooLarge = [] { return std::make_exception_ptr(InvalidDataError("слишком большой")); };
    std::optional<std::vector<unsigned char>> bytes;
    try {
        // Only InvalidDataError, which the size failures carry, becomes an empty result; other
        // failures of the read pass to the caller.
        bytes = Paths::ReadBounded(path, static_cast<std::int64_t>(FileLimit), tooLarge, tooLarge, {}, true);
    } catch (const InvalidDataError&) {
        return {};
    }
    if (!bytes) {
        return {};
    }
    Statuses statuses;
    try {
        const Json root = Orvane::Core::StrictJson::ParseValue(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), FileLimit, DepthLimit, {});
        // For a root that is not an object, end() serves as "not found", and the test below stops
        // before dereferencing it.
        const auto version = root.is_object() ? root.find("version") : root.end();
        const auto services = root.is_object() ? root.find("services") : root.end();
        if (version == root.end() || !version->is_number() || *version != 1 || services == root.end()
            || !services->is_object()) {
            return {};
        }
        for (const auto& [key, entry] : services->items()) {
            // Entries with an unknown key, or belonging to the other file, are skipped before
            // StatusOf looks at them, so they cannot damage the file. The next Write leaves them
            // out, since it starts from this result.
            if (entry.is_object() && Known(key) && (key.find('~') != std::string::npos) == cabinets) {
                statuses.insert_or_assign(key, StatusOf(entry));
            }
        }
    } catch (const JsonParseError&) {
        return {};
    } catch (const InvalidDataError&) {
        // Entries already read are dropped too: one member of the wrong kind empties the whole
        // result.
        return {};
    }
    return statuses;
}

IntegrationStatusStore::Statuses IntegrationStatusStore::Read() const
{
    Statuses statuses = ReadFile(path_, false);
    // Keys here contain "~" and the main file's do not, so merging overwrites nothing.
    for (auto& [key, status] : ReadFile(CabinetsPath(), true)) {
        statuses.insert_or_assign(key, std::move(status));
    }
    return statuses;
}

void IntegrationStatusStore::Write(const std::string& key, const std::optional<IntegrationStatus>& status) const
{
    const bool cabinets = key.find('~') != std::string::npos;
    const std::string path = cabinets ? CabinetsPath() : path_;
    // A damaged file reads as empty, so this write replaces it with the one changed entry. Link
    // and access failures throw here, before anything is written.
    Statuses statuses = ReadFile(path, cabinets);
    if (status) {
        statuses.insert_or_assign(key, *status);
    } else {
        // Erasing an absent key changes nothing, yet the file is still written.
        statuses.erase(key);
    }
    // The keys are ASCII, so byte order is the ordinal order the file keeps.
    Json services = Json::object();
    for (const auto& [name, entry] : statuses) {
        services[name] = StatusEntry(entry);
    }
    Json root = Json::object();
    root["version"] = 1;
    root["services"] = std::move(services);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Paths::Atomic(path, Orvane::Core::JsonWriter::Write(root), static_cast<std::int32_t>(FileLimit));
}

}
