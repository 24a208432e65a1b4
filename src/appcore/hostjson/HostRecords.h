// The host's records written through the contract: the settings record, the entry of the
// recent-documents list and the sheet print options, each with its member table.
#pragma once

#include "appcore/hostjson/HostValue.h"
#include "print/sheets/PrintSheetOptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tamsel {

// settings.json, members in this order.
struct SettingsRow {
    std::int32_t version = 0;
    std::string theme;
    std::string language;
    std::string units;
    std::int32_t qualityDPI = 0;
    bool outputWarnings = false;
    bool rulers = false;
    bool grid = false;
    bool smart = false;
    bool sharedSheets = false;
    // Written only when true.
    bool captions = false;

    friend bool operator==(const SettingsRow&, const SettingsRow&) = default;
};

// One entry of recent-documents.json.
struct Recent {
    std::string Id;
    std::string Path;

    friend bool operator==(const Recent&, const Recent&) = default;
};

using Recents = std::vector<Recent>;

template <> struct HostTable<SettingsRow> {
    static const HostRecord<SettingsRow>& Get();
};

template <> struct HostTable<Recent> {
    static const HostRecord<Recent>& Get();
};

// The sheet options a reprint label of the marking-code store keeps; the page size is computed
// and written as an empty object.
template <> struct HostTable<Orvane::Print::PrintSheetOptions> {
    static const HostRecord<Orvane::Print::PrintSheetOptions>& Get();
};

}
