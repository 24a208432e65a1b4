// A shop-goods source's record of "ziver-data.json" ("markets"[source id]) read into what the
// user chose for it and what is known of its goods.
#pragma once

#include "core/json/Json.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tamsel {

// A moment with the offset it was written with.
struct TimeWithOffset {
    std::chrono::sys_seconds Instant;
    std::chrono::minutes Offset {0};

    friend bool operator==(const TimeWithOffset&, const TimeWithOffset&) = default;
};

// What the user chose for one shop source.
struct ShopChoice {
    // The column names in column order.
    std::vector<std::string> Fields;
    // Keys of products switched off.
    std::set<std::string> Off;
    // Product key to the barcode chosen among several.
    std::map<std::string, std::string> Barcodes;
    // Off and Barcodes hold keys of the earlier form (article, U+001F, size as delivered): the
    // record has no "variantKeys". Never written.
    bool OldKeys = false;

    friend bool operator==(const ShopChoice&, const ShopChoice&) = default;
};

struct MarketInfo {
    std::string Service;
    std::vector<std::string> Fields;
    // None when "updated" does not read as a time.
    std::optional<TimeWithOffset> Updated;
    ShopChoice Choice;
    std::optional<std::int64_t> Products;
};

class MarketRecord {
public:
    using Json = Orvane::Core::Json;

    MarketRecord() = delete;

    // The choice read back from the record (none: nothing switched off, new keys).
    static ShopChoice ChoiceOf(const Json* record, const std::vector<std::string>& fields);
    // The record, which passed the file's check, read whole.
    static MarketInfo Info(const Json& record);
    // The record's "name" when it is a non-empty string.
    static std::optional<std::string> OwnName(const Json& record);
};

}
