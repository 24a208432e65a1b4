// The value rules of a document's "variables" array.
#include "core/fields/FieldValidation.h"

#include "core/fields/FieldKinds.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "core/text/Utf16.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace Orvane::Core {

namespace {

// Checks a document's variables and throws at the first broken rule, so a caller learns of one
// fault at a time. Validate takes the items in order: it looks up the item's kind, checks the key
// set against that kind, then the id, the name and last the keys that belong to the kind alone.
// Two sets that live for one call hold the ids and names already met, which keeps both unique
// within the array. ValidName and ValidGtin only answer yes or no, and turning a no into an error
// is left to their callers here.
[[noreturn]] void FailVariables(std::string_view rule)
{
    throw Tamsel::TamselError("INVALID_DOCUMENT", "variables." + std::string(rule));
}

// DEL (U+007F) and the C1 range up to U+009F count as well as everything below the space.
bool IsControlCharacter(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool HasControl(std::string_view text)
{
    const std::u32string points = Utf16::CodePoints(text);
    return std::any_of(points.begin(), points.end(), IsControlCharacter);
}

// The pointer leads into the item itself, so it holds only while the item stays unchanged. A
// missing key and a value of another type both give null.
const std::string* Text(const Json& item, std::string_view key)
{
    const auto found = item.find(std::string(key));
    return found != item.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

// The text under the key, failing with the key's rule when it is not a string.
const std::string& TextOrFail(const Json& item, std::string_view key)
{
    const std::string* text = Text(item, key);
    if (text == nullptr) {
        FailVariables(key);
    }
    return *text;
}

// Whole is judged by value, not by stored type: 5.0 passes and 5.5 fails. Both bounds are
// themselves allowed.
void CheckWhole(const Json& item, std::string_view key, double lowest, double highest)
{
    const auto found = item.find(std::string(key));
    if (found == item.end() || !found->is_number()) {
        FailVariables(key);
    }
    const double number = found->get<double>();
    if (!std::isfinite(number) || std::floor(number) != number || number < lowest || number > highest) {
        FailVariables(key);
    }
}

bool Contains(std::span<const std::string_view> list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

void CheckKeySet(const Json& item, const FieldKind& kind)
{
    std::size_t required = 0;
    for (const auto& [key, value] : item.items()) {
        // Null is refused before the key is even looked up, so it cannot stand in for a required
        // key.
        if (value.is_null()) {
            FailVariables("keys");
        }
        if (Contains(kind.keys, key)) {
            ++required;
        } else if (!(Contains(kind.flags, key) && value.is_boolean())) {
            FailVariables("keys");
        }
    }
    // Unknown keys have already failed, so a lower count here means that a required key is
    // missing.
    if (required != kind.keys.size()) {
        FailVariables("keys");
    }
}

void CheckOwnKeys(const Json& item, const FieldKind& kind)
{
    if (kind.name == "counter") {
        CheckWhole(item, "start", 0, 999'999'999'999);
        CheckWhole(item, "step", 1, 1'000'000);
        CheckWhole(item, "digits", 0, 12);
    } else if (kind.name == "honestSign") {
        if (!FieldValidation::ValidGtin(TextOrFail(item, "gtin"))) {
            FailVariables("gtin");
        }
    } else if (kind.name == "column") {
        const std::string& column = TextOrFail(item, "column");
        // Lengths are in UTF-16 units, so a character beyond the BMP counts as two.
        const std::size_t length = Utf16::Length(column);
        if (length < 1 || length > 256 || HasControl(column)) {
            FailVariables("column");
        }
        if (Utf16::Length(TextOrFail(item, "sample")) > 1024) {
            FailVariables("sample");
        }
    } else {
        // Every kind not named above lands here and needs a format from its own list; a kind with
        // an empty list would always fail.
        if (!Contains(kind.formats, TextOrFail(item, "format"))) {
            FailVariables("format");
        }
        if (kind.name == "bestBefore") {
            const std::string& unit = TextOrFail(item, "offsetUnit");
            if (unit != "days" && unit != "months" && unit != "years") {
                FailVariables("offsetUnit");
            }
            // The unit is checked first because it picks the limit: 100 years, 100 × 12 = 1200
            // months or 100 × 365 = 36,500 days.
            CheckWhole(item, "offsetAmount", 0, unit == "months" ? 1200 : unit == "years" ? 100 : 36'500);
        }
    }
}

}

void FieldValidation::Validate(const Json& document)
{
    const auto variables = document.find("variables");
    if (variables == document.end() || variables->is_null()) {
        return;
    }
    if (!variables->is_array() || variables->size() > MaxVariables) {
        FailVariables("array");
    }
    std::set<std::string, std::less<>> ids;
    std::set<std::string, std::less<>> names;
    for (const Json& item : *variables) {
        if (!item.is_object()) {
            FailVariables("field");
        }
        const FieldKind* kind = FieldKinds::Find(ValueRules::S(item, "kind"));
        if (kind == nullptr) {
            FailVariables("kind");
        }
        CheckKeySet(item, *kind);
        const std::string& id = TextOrFail(item, "id");
        // An insert that finds the id already present reports false, which is how a duplicate
        // fails.
        if (!GuidText::IsValid(id) || !ids.insert(id).second) {
            FailVariables("id");
        }
        const std::string& name = TextOrFail(item, "name");
        if (!ValidName(name) || !names.insert(name).second) {
            FailVariables("name");
        }
        CheckOwnKeys(item, *kind);
    }
}

bool FieldValidation::ValidName(std::string_view name)
{
    const std::size_t length = Utf16::Length(name);
    if (length < 1 || length > 40) {
        return false;
    }
    // The length test has to come first: front() and back() need at least one code point.
    const std::u32string points = Utf16::CodePoints(name);
    if (u_isUWhiteSpace(static_cast<UChar32>(points.front())) || u_isUWhiteSpace(static_cast<UChar32>(points.back()))) {
        return false;
    }
    // A closing brace would cut the token short: the name "a}b" gives "{a}b}", which
    // FieldTokens::Fill reads as the name "a".
    return std::none_of(
        points.begin(), points.end(), [](char32_t c) { return c == '{' || c == '}' || IsControlCharacter(c); });
}

bool FieldValidation::ValidGtin(std::string_view text)
{
    if (text.size() != 14 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    // Weights 3 and 1 alternate leftwards from the 13th digit, which weighs 3.
    int sum = 0;
    for (std::size_t i = 0; i < 13; ++i) {
        sum += (text[i] - '0') * ((12 - i) % 2 == 0 ? 3 : 1);
    }
    // For "00000000000017" the 13th digit gives 1 × 3 = 3, and 10 - 3 = 7 matches the last digit.
    // The outer % 10 turns the 10 of a sum ending in 0 into 0.
    return text[13] - '0' == (10 - sum % 10) % 10;
}

}
