// Shared by the store's readers: a damaged file, one value of an entry's member, and the rules
// that turn the members read into an entry of a product.
#pragma once

#include "appcore/codes/store/StoreRecords.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

class StoreCodeRules;

// Thrown inside the reader for everything the store reports with its damaged-file text.
struct StoreDamage {};

// The retention's work on files beside the store failed; nothing of it reached the content.
struct StoreRetentionFailure {
    std::exception_ptr cause;
};

// A value as a member sees it: containers only by their kind.
struct StoreScalar {
    enum class Kind { Null, Boolean, Number, String, Container };
    Kind kind = Kind::Null;
    bool flag = false;
    std::string_view text;
    // The text itself where the reader hands it over, to be moved rather than copied.
    std::string* owned = nullptr;

    static StoreScalar Of(const Orvane::Core::Json& node);
};

// The members of one code entry as read, before any rule is applied.
struct StoreRawEntry {
    std::optional<std::string> code;
    std::optional<std::string> state;
    std::string job, printedJob, computer, exportId, owner, pool, poolJob;
    std::optional<OffsetDateTime> printedAt;
    bool hasPrintedAt = false;
    bool test = false, remark = false, conflict = false;

    // Members the store does not know are ignored; a known one of the wrong type is damage.
    void Set(std::string_view name, const StoreScalar& value);
};

class StoreReading {
public:
    // The member texts of reading.
    static std::optional<std::string> OptionalText(const StoreScalar& value);
    static bool OptionalFlag(const StoreScalar& value);
    // The string member: MISSING_STRING when absent or null, damage for another type.
    static std::string Required(const Orvane::Core::Json& object, std::string_view name);
    // An invariant-culture date-time with offset; damage when it does not parse.
    static OffsetDateTime Moment(std::string_view text);

    // Product checks before its codes are read: damage for a bad GTIN or name.
    static void CheckProduct(const HonestCodeStore::Product& product);
    // Adds the entry to the product under the rules of its version: `name` is its member name in
    // a version-2 file, none in a version-1 file.
    static void AddEntry(StoreRawEntry raw, const std::string* name, HonestCodeStore::Product& product,
        const HonestCodeStore::Data& content, const StoreCodeRules& rules);
    // The codes of a product held as a node (version 1, or read before the version was known).
    static void ReadCodes(const Orvane::Core::Json& codes, bool version1, HonestCodeStore::Product& product,
        const HonestCodeStore::Data& content, const StoreCodeRules& rules);
    static StoreRawEntry RawEntryOf(const Orvane::Core::Json& node, const std::string& gtin);
};

}
