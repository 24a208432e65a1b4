// The pieces the store's streaming writers put their documents together from.
#pragma once

#include "appcore/reprints/ReprintZiver.h"
#include "appcore/runs/OffsetDateTime.h"
#include "core/json/JsonWriter.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tamsel::StoreText {

// Appends JSON strings, member names, whole numbers and times to a text the caller owns, and
// converts between the two time types. No nesting is tracked here: callers write the braces
// themselves and tell Name which member comes first.
inline void Text(std::string& out, std::string_view text)
{
    Orvane::Core::JsonWriter::AppendString(out, text);
}

// `"name":`, after a comma unless it is the object's first member.
inline void Name(std::string& out, std::string_view name, bool first = false)
{
    if (!first) {
        out.push_back(',');
    }
    Text(out, name);
    out.push_back(':');
}

inline void Integer(std::string& out, std::int64_t value)
{
    // An int64 takes at most 20 characters with its sign, so to_chars always has room and its
    // error code needs no check.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

inline void Moment(std::string& out, const OffsetDateTime& at)
{
    Text(out, at.RoundTrip());
}

inline OffsetDateTime ToOffset(const ReprintZiver::Moment& at)
{
    return {std::chrono::floor<OffsetDateTime::Ticks>(at.Instant),
        std::chrono::duration_cast<std::chrono::minutes>(at.Offset)};
}

inline ReprintZiver::Moment FromOffset(const OffsetDateTime& at)
{
    return {std::chrono::time_point_cast<std::chrono::system_clock::duration>(at.instant), at.offset};
}

}
