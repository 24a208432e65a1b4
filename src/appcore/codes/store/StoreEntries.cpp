// The rules of one code entry, shared by the streamed version-2 reader and the version-1 one.
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreReading.h"

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

namespace Tamsel {

namespace {

constexpr std::size_t ShortestCode = 21;
constexpr std::size_t LongestCode = 512;
// A 14-digit GTIN, "/" and at least one character of serial: 14 + 1 + 1 = 16.
constexpr std::size_t ShortestKey = 16;
constexpr std::size_t LongestName = 120;
// Member names of erased codes: a key of a 14-digit GTIN, "/" and a serial of 6 to 20 characters.
constexpr std::size_t ShortestErasedName = 21;
// 14 + 1 + 6 = 21 and 14 + 1 + 20 = 35, both ends included.
constexpr std::size_t LongestErasedName = 35;

// UTF-16 code units of UTF-8 text without converting it: one per lead byte, two for a
// character beyond the BMP. Codes are ASCII; the count stays cheap at half a million of them.
std::size_t Utf16Units(std::string_view text)
{
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (binary 10xxxxxx) add nothing, so a two-byte letter counts once.
        units += (byte & 0xC0) != 0x80 ? 1 : 0;
        // A lead byte from F0 up starts a four-byte character, a surrogate pair in UTF-16: F0 9F
        // 98 80 gives 1 + 1 + 0 + 0 + 0 = 2.
        units += byte >= 0xF0 ? 1 : 0;
    }
    return units;
}

[[noreturn]] void EntryFault(const std::string& text)
{
    throw InvalidDataError(text);
}

// Empty stands for a code outside the pool; a word not listed here makes AddEntry refuse the
// entry.
bool KnownPoolState(std::string_view pool)
{
    return pool.empty() || pool == "taken" || pool == "out" || pool == "returning";
}

// Joins two version-1 entries with the same key. Conflict and Test can be raised but not lowered,
// and printed wins over the other states. A free entry met by a printed one with another text ends
// up printed, in conflict and with the printed text.
void MergeVersionOneEntry(HonestCodeStore::Entry& existing, HonestCodeStore::Entry&& added)
{
    // Compared before the text may be replaced below; afterwards the difference would be gone.
    existing.Conflict = existing.Conflict || added.Conflict || added.Code != existing.Code;
    existing.Test = existing.Test || added.Test;
    if (added.State == "printed") {
        if (existing.State != "printed") {
            existing.Code = std::move(added.Code);
        }
        existing.State = "printed";
        // A job belongs to a reserved entry alone, so the printed one must not keep it.
        existing.Job.clear();
    }
}

}

// Objects and arrays both become Container and numbers lose their value: no member of an entry
// takes them, and the readers below refuse them by kind.
StoreScalar StoreScalar::Of(const Orvane::Core::Json& node)
{
    switch (node.type()) {
    case Orvane::Core::Json::value_t::null: return {};
    case Orvane::Core::Json::value_t::boolean: return {Kind::Boolean, node.get<bool>(), {}};
    case Orvane::Core::Json::value_t::string: return {Kind::String, false, node.get_ref<const std::string&>()};
    case Orvane::Core::Json::value_t::object:
    case Orvane::Core::Json::value_t::array: return {Kind::Container, false, {}};
    default: return {Kind::Number, false, {}};
    }
}

// Null reads as none, any kind but a string is damage. A string lent through `owned` is moved out,
// so such a scalar can be read for its text once.
std::optional<std::string> StoreReading::OptionalText(const StoreScalar& value)
{
    if (value.kind == StoreScalar::Kind::Null) {
        return std::nullopt;
    }
    if (value.kind != StoreScalar::Kind::String) {
        throw StoreDamage {};
    }
    return value.owned != nullptr ? std::move(*value.owned) : std::string(value.text);
}

// Null reads as false; a number 1 or a string "true" is damage, not a flag.
bool StoreReading::OptionalFlag(const StoreScalar& value)
{
    if (value.kind == StoreScalar::Kind::Null) {
        return false;
    }
    if (value.kind != StoreScalar::Kind::Boolean) {
        throw StoreDamage {};
    }
    return value.flag;
}

// An absent or null member is reported by its name, one of another type as damage.
std::string StoreReading::Required(const Orvane::Core::Json& object, std::string_view name)
{
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        throw TamselError("MISSING_STRING", std::string(name));
    }
    if (!found->is_string()) {
        throw StoreDamage {};
    }
    return found->get<std::string>();
}

// A time that does not parse becomes damage of the store, so callers need not tell it from other
// broken values.
OffsetDateTime StoreReading::Moment(std::string_view text)
{
    try {
        return OffsetDateTime::Parse(text);
    } catch (const InvalidDataError&) {
        throw StoreDamage {};
    }
}

// Takes members in whatever order they come; a repeated name overwrites the earlier value and an
// unknown one is ignored. Code and state stay optional, so AddEntry can tell a missing member from
// an empty text, while the other texts turn null into empty.
void StoreRawEntry::Set(std::string_view name, const StoreScalar& value)
{
    const auto text = [&value] { return StoreReading::OptionalText(value).value_or(std::string()); };
    if (name == "code") {
        code = StoreReading::OptionalText(value);
    } else if (name == "state") {
        state = StoreReading::OptionalText(value);
    } else if (name == "job") {
        job = text();
    } else if (name == "printedJob") {
        printedJob = text();
    } else if (name == "computer") {
        computer = text();
    } else if (name == "exportId") {
        exportId = text();
    } else if (name == "owner") {
        owner = text();
    } else if (name == "pool") {
        pool = text();
    } else if (name == "poolJob") {
        poolJob = text();
    } else if (name == "printedAt") {
        // Set even when the value is null: an erased code is recognised by the member being there,
        // not by its time.
        hasPrintedAt = true;
        const auto at = StoreReading::OptionalText(value);
        printedAt = at ? std::optional(StoreReading::Moment(*at)) : std::nullopt;
    } else if (name == "test") {
        test = StoreReading::OptionalFlag(value);
    } else if (name == "remark") {
        remark = StoreReading::OptionalFlag(value);
    } else if (name == "conflict") {
        conflict = StoreReading::OptionalFlag(value);
    }
}

// The name must have 1 to 120 UTF-16 units.
void StoreReading::CheckProduct(const HonestCodeStore::Product& product)
{
    const auto nameLength = Utf16Units(product.Name);
    if (!Orvane::Core::DocumentFields::ValidGtin(product.Gtin) || nameLength == 0 || nameLength > LongestName) {
        throw StoreDamage {};
    }
}

// `name` is the member name in a version-2 object and null for an element of a version-1 list; it
// decides how the key is found and which states are allowed. For version 1 the exports must
// already be in `content`, because reservations are checked against them.
void StoreReading::AddEntry(StoreRawEntry raw, const std::string* name, HonestCodeStore::Product& product,
    const HonestCodeStore::Data& content, const StoreCodeRules& rules)
{
    if (!raw.code) {
        throw TamselError("MISSING_STRING", "code");
    }
    if (!raw.state) {
        throw TamselError("MISSING_STRING", "state");
    }
    HonestCodeStore::Entry entry;
    entry.Code = std::move(*raw.code);
    entry.State = std::move(*raw.state);
    entry.Job = std::move(raw.job);
    entry.PrintedJob = std::move(raw.printedJob);
    entry.Computer = std::move(raw.computer);
    entry.ExportId = std::move(raw.exportId);
    entry.Owner = std::move(raw.owner);
    entry.Pool = std::move(raw.pool);
    entry.PoolJob = std::move(raw.poolJob);
    entry.PrintedAt = raw.printedAt;
    entry.Test = raw.test;
    entry.Remark = raw.remark;
    entry.Conflict = raw.conflict;

    // A test code may not be in the pool in any state.
    if (!KnownPoolState(entry.Pool) || (entry.Test && !entry.Pool.empty())) {
        EntryFault("Повреждена запись реестра кодов");
    }
    // An erased code has an empty text, from which no key can be made, so its member name serves
    // as the key. It must still carry the code member, be printed and have the printedAt member.
    const bool erased = name != nullptr && name->size() >= ShortestErasedName && name->size() <= LongestErasedName
        && entry.State == "printed" && entry.Code.empty() && raw.hasPrintedAt;
    std::string key;
    if (erased) {
        key = *name;
    } else if (name != nullptr) {
        key = HonestCodeStore::StoredKey(entry.Code);
    } else {
        // Version 1 gives no key, so the rules make it. A text they read just in the stored form
        // is kept but marked as a conflict; one they read in neither form leaves the key empty and
        // is refused below.
        auto code = rules.Parse(entry.Code, false);
        if (!code) {
            code = rules.Parse(entry.Code, true);
            entry.Conflict = true;
        }
        key = code ? code->Key : std::string();
    }
    const auto codeLength = Utf16Units(entry.Code);
    // The key must be this product's GTIN, "/" and a serial. Its length is compared before the
    // character after the GTIN is read.
    if ((!erased && (codeLength < ShortestCode || codeLength > LongestCode)) || key.size() < ShortestKey
        || !key.starts_with(product.Gtin) || key.size() <= product.Gtin.size() || key[product.Gtin.size()] != '/') {
        EntryFault("Повреждён код товара " + product.Gtin);
    }

    if (name != nullptr) {
        // The file knows two states, free and printed; a reservation is written as free with a
        // job, and a printed code with a job is damage.
        if (key != *name || (entry.State != "free" && entry.State != "printed")
            || (!entry.Job.empty() && entry.State != "free")) {
            EntryFault("Повреждена запись реестра кодов");
        }
        if (!entry.Job.empty()) {
            entry.State = "reserved";
        }
        // A key that cannot be added is damage here, while version 1 merges repeated keys.
        if (!product.Codes.Add(std::move(key), std::move(entry))) {
            throw StoreDamage {};
        }
        return;
    }

    const bool knownState = entry.State == "free" || entry.State == "printed" || entry.State == "question"
        || entry.State == "reserved";
    // Reserved and a job go together: either one without the other is refused.
    if (!knownState || (entry.State == "reserved") != !entry.Job.empty()) {
        EntryFault("Повреждено состояние кода");
    }
    // With its export gone nothing could settle the reservation, so the code counts as printed
    // rather than free and cannot be given out twice. The job goes too, to keep the rule above.
    if (entry.State == "question" || (entry.State == "reserved" && !content.Exports.contains(entry.Job))) {
        entry.State = "printed";
        entry.Job.clear();
    }
    if (auto* existing = product.Codes.Find(key)) {
        MergeVersionOneEntry(*existing, std::move(entry));
    } else {
        product.Codes.Add(std::move(key), std::move(entry));
    }
}

StoreRawEntry StoreReading::RawEntryOf(const Orvane::Core::Json& node, const std::string& gtin)
{
    if (!node.is_object()) {
        EntryFault("Повреждена запись кода товара " + gtin);
    }
    StoreRawEntry raw;
    for (const auto& [name, value] : node.items()) {
        raw.Set(name, StoreScalar::Of(value));
    }
    return raw;
}

// Version 1 keeps the codes in an array, version 2 in an object whose member names are the keys.
// The product's GTIN must be set beforehand: AddEntry checks each key against it.
void StoreReading::ReadCodes(const Orvane::Core::Json& codes, bool version1, HonestCodeStore::Product& product,
    const HonestCodeStore::Data& content, const StoreCodeRules& rules)
{
    if (version1 ? !codes.is_array() : !codes.is_object()) {
        EntryFault("Повреждён список кодов товара " + product.Gtin);
    }
    if (version1) {
        for (const auto& element : codes) {
            AddEntry(RawEntryOf(element, product.Gtin), nullptr, product, content, rules);
        }
        return;
    }
    for (const auto& [name, value] : codes.items()) {
        AddEntry(RawEntryOf(value, product.Gtin), &name, product, content, rules);
    }
}

}
