// The live state of stored tables: the file's check and its entries.
#include "appcore/sources/LiveTablesFile.h"

#include "appcore/sources/ZiverDataFile.h"
#include "core/services/TamselError.h"

#include <unordered_set>

namespace Tamsel {

using Orvane::Core::Json;

// Checks and edits a JSON document holding one entry per table, and reads the watch flag and
// import time from an entry. Validate limits the keys but leaves the values' types unchecked, so
// LiveTime and Watch test types themselves. Both accept the null that Entry returns for an absent
// table, so the calls can be chained without a check between. ProblemText and GoogleTables don't
// touch the document.
void LiveTablesFile::Validate(const Json& document)
{
    if (!document.is_object()) {
        throw InvalidDataError(UnknownVersion);
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "version" && key != "tables") {
            throw InvalidDataError(UnknownVersion);
        }
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() || version->get<std::int64_t>() != 1) {
        throw InvalidDataError(UnknownVersion);
    }
    const auto tables = document.find("tables");
    if (tables == document.end() || !tables->is_object()) {
        throw InvalidDataError(Damaged);
    }
    for (const auto& [id, entry] : tables->items()) {
        if (!entry.is_object()) {
            throw InvalidDataError(Damaged);
        }
        for (const auto& [key, value] : entry.items()) {
            if (key != "watch" && key != "updated" && key != "google") {
                throw InvalidDataError(Damaged);
            }
        }
    }
}

Json LiveTablesFile::Empty()
{
    return Json {{"version", 1}, {"tables", Json::object()}};
}

// The pointer leads into `document`, so it must not be used after the document is changed or
// destroyed.
const Json* LiveTablesFile::Entry(const Json& document, const std::string& id)
{
    const auto tables = document.find("tables");
    if (tables == document.end() || !tables->is_object()) {
        return nullptr;
    }
    const auto found = tables->find(id);
    return found != tables->end() && found->is_object() ? &*found : nullptr;
}

// An argument not given leaves the stored value as it was, so the flag and the stamp can be
// updated separately. The entry is created even when neither is given.
void LiveTablesFile::SetLive(Json& document, const std::string& id, std::optional<bool> watch, std::optional<std::int64_t> stampMs)
{
    Json& tables = document["tables"];
    Json& entry = tables[id];
    if (!entry.is_object()) {
        entry = Json::object();
    }
    if (watch) {
        entry["watch"] = *watch;
    }
    if (stampMs) {
        entry["updated"] = *stampMs;
    }
}

std::optional<std::int64_t> LiveTablesFile::LiveTime(const Json* entry)
{
    if (entry == nullptr) {
        return std::nullopt;
    }
    const auto updated = entry->find("updated");
    if (updated == entry->end() || !updated->is_number_integer()) {
        return std::nullopt;
    }
    // A huge unsigned value reads as no time rather than as a negative one.
    if (updated->is_number_unsigned() && updated->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        return std::nullopt;
    }
    const auto ms = updated->get<std::int64_t>();
    // Zero and negative stamps count as no time.
    return ms > 0 ? std::optional<std::int64_t>(ms) : std::nullopt;
}

bool LiveTablesFile::Watch(const Json* entry)
{
    if (entry == nullptr) {
        return false;
    }
    // Anything but true, such as a hand-written "yes", watches nothing.
    const auto watch = entry->find("watch");
    return watch != entry->end() && watch->is_boolean() && watch->get<bool>();
}

std::string LiveTablesFile::ProblemText(const std::string& message, const std::string& shownSince)
{
    // Without ". " the search gives npos and substr keeps the whole message. "No access. Try
    // later." is cut to "No access"; "Timed out..." has its three stops removed by the loop.
    std::string sentence = message.substr(0, message.find(". "));
    while (!sentence.empty() && sentence.back() == '.') {
        sentence.pop_back();
    }
    // `shownSince` follows the stop directly, so any space between them has to come with it.
    return sentence + "." + shownSince;
}

std::vector<std::string> LiveTablesFile::GoogleTables(
    const ZiverChoice& choice, const std::function<bool(const std::string& id)>& hasGoogleLink)
{
    std::vector<std::string> ids;
    std::unordered_set<std::string> seen;
    const auto add = [&](const std::string& id) {
        // The id is recorded before the link is asked for, so the callback runs at most once per
        // id, even for one without a link.
        if (!id.empty() && seen.insert(id).second && hasGoogleLink(id)) {
            ids.push_back(id);
        }
    };
    // The main source is added first, so it leads the result and a repeat among the extras is
    // dropped.
    add(choice.Main);
    for (const std::string& id : choice.Extra) {
        add(id);
    }
    return ids;
}

}
