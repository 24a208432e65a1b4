// Reading the text members of a library entry that may be malformed, as the checks and deletions do.
#pragma once

#include "core/json/Json.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel::LibraryEntryText {

// The text at the key; none when the entry is no object or the member is absent or no text.
inline std::optional<std::string> Member(const Orvane::Core::Json& entry, const char* key)
{
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

inline bool IsLowerHex(std::string_view text)
{
    return std::all_of(
        text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// 64 lower-case hexadecimal digits, as ValueRules::Hash gives them.
inline bool IsDigest(std::string_view text)
{
    return text.size() == 64 && IsLowerHex(text);
}

}
