// The numbering of one output run over the profile's two stores.
#include "mainwindow/output/OutputNumbering.h"

#include "appcore/codes/HonestCodeVault.h"
#include "platform/system/SystemDescription.h"

#include "core/json/Json.h"

#include <algorithm>
#include <utility>

namespace Tamsel {

using Orvane::Core::Json;

OutputNumbering::OutputNumbering(const std::string& profileFolder, ChosenFiles chosen)
    : services_ {.vault = HonestCodeVault::Object(), .rules = rules_, .pages = nullptr,
          .computerName = [] { return Orvane::Platform::SystemDescription::ComputerName(); },
          // Constructed next; the store only keeps its address.
          .counters = &counters_}
    , counters_(profileFolder + "/field-counters.json")
    , codes_(profileFolder + "/honest-codes.json", services_)
    , docs_(HonestCodeVault::Object(), codes_)
    , chosen_(std::move(chosen))
    , numbering_(counters_, codes_, pictures_, docs_)
{
    // A store sharing a workspace's pool takes the codes a label lacks from the pool, not from the
    // label's own files: nothing restricts them then.
    if (chosen_ && !codes_.Pooled()) {
        numbering_.Options().AllowedKeys = [this](const Json& document, std::string_view gtin) {
            return SelectedMarkKeys(document, gtin);
        };
    }
}

std::optional<std::set<std::string, std::less<>>> OutputNumbering::SelectedMarkKeys(
    const Json& document, std::string_view gtin) const
{
    const std::optional<std::vector<std::string>> files = chosen_ ? chosen_(document) : std::nullopt;
    if (!files) {
        return std::nullopt;
    }
    std::set<std::string, std::less<>> keys;
    for (const HonestFile& file : codes_.AllFiles()) {
        if (std::find(files->begin(), files->end(), file.Id) == files->end()) {
            continue;
        }
        if (const auto held = file.Keys.find(gtin); held != file.Keys.end()) {
            keys.insert(held->second.begin(), held->second.end());
        }
    }
    return keys;
}

}
