// Reading a shop source's market record: its choice, its goods' load time and product count.
#include "appcore/sources/MarketRecord.h"

#include "appcore/sources/ZiverDataFile.h"
#include "core/document/DateTimeText.h"

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Null stands only for an absent member. A member holding JSON null comes back as a pointer to
// that null, so callers still have to test its type.
const Json* MarketMember(const Json& record, const char* key)
{
    const auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
}

}

ShopChoice MarketRecord::ChoiceOf(const Json* record, const std::vector<std::string>& fields)
{
    ShopChoice choice {.Fields = fields, .Off = {}, .Barcodes = {}, .OldKeys = false};
    if (record == nullptr) {
        return choice;
    }
    // ZiverDataFile::Validate does not look at "off" or "barcodes", so their shape is tested here.
    // A member of another type counts as absent, and a wrong item inside is skipped while the rest
    // are kept.
    if (const Json* off = MarketMember(*record, "off"); off != nullptr && off->is_array()) {
        for (const Json& key : *off) {
            if (key.is_string()) {
                choice.Off.insert(key.get<std::string>());
            }
        }
    }
    if (const Json* barcodes = MarketMember(*record, "barcodes"); barcodes != nullptr && barcodes->is_object()) {
        for (const auto& [key, barcode] : barcodes->items()) {
            if (barcode.is_string()) {
                choice.Barcodes.emplace(key, barcode.get<std::string>());
            }
        }
    }
    // Any value except null marks the new key form, even false. A null record has already returned
    // with OldKeys false, so a source without a record is not taken for an old one.
    const Json* variantKeys = MarketMember(*record, "variantKeys");
    choice.OldKeys = variantKeys == nullptr || variantKeys->is_null();
    return choice;
}

// The at() calls throw when "service" or "updated" is absent, so the record must have passed
// ZiverDataFile::Validate first.
MarketInfo MarketRecord::Info(const Json& record)
{
    MarketInfo info;
    info.Service = record.at("service").get<std::string>();
    info.Fields = ZiverDataFile::Strings(MarketMember(record, "fields"));
    if (const auto read = Orvane::Core::DateTimeText::Read(record.at("updated").get_ref<const std::string&>())) {
        // A time written without an offset is taken as UTC. With one, the offset is subtracted
        // from the wall time: 12:00 at +180 minutes becomes the instant 09:00, and the offset is
        // kept beside it.
        const std::chrono::minutes offset = read->offset.value_or(std::chrono::minutes(0));
        info.Updated = TimeWithOffset {.Instant = read->wall - offset, .Offset = offset};
    }
    info.Choice = ChoiceOf(&record, info.Fields);
    // A negative, fractional or non-numeric count leaves Products empty instead of failing the
    // whole record.
    if (const Json* products = MarketMember(record, "products"); products != nullptr && products->is_number_integer()
        && products->get<std::int64_t>() >= 0) {
        info.Products = products->get<std::int64_t>();
    }
    return info;
}

std::optional<std::string> MarketRecord::OwnName(const Json& record)
{
    const Json* name = MarketMember(record, "name");
    if (name == nullptr || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return name->get<std::string>();
}

}
