// How the pool names things on the wire: digests made with the workspace's salt, the tag of a code's
// kind, and the members its answers must carry.
#pragma once

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/pool/WorkspaceFailure.h"
#include "core/json/Json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Tamsel::PoolWire {

inline constexpr std::size_t GtinLength = 14;
inline constexpr const char* Earlier = "earlier";
inline constexpr const char* ChangedText = "Данные изменились. Повторите действие";

inline std::string Digest(std::string_view salt, std::string_view text) { return HonestCodeStore::PoolDigest(salt, text); }

inline std::string Tag(std::string_view salt, bool remark) { return Digest(salt, remark ? "remark" : "regular"); }

// A true boolean member.
inline bool Flag(const Orvane::Core::Json& object, std::string_view name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

// A whole number the answer must carry; INVALID_RESPONSE otherwise.
inline std::int64_t Whole(const Orvane::Core::Json& answer, std::string_view name)
{
    const auto found = answer.find(name);
    if (found == answer.end() || !found->is_number_integer()
        || (found->is_number_unsigned() && found->get<std::uint64_t>() > std::uint64_t(INT64_MAX))) {
        throw WorkspaceFailure("INVALID_RESPONSE");
    }
    return found->get<std::int64_t>();
}

// The array under the name; null when it is absent or another kind.
inline const Orvane::Core::Json* ArrayMember(const Orvane::Core::Json& object, std::string_view name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_array() ? &*found : nullptr;
}

}
