// The order of release versions, and which release counts as newer.
#include "appcore/updates/ProgramUpdates.h"

#include <charconv>
#include <vector>

namespace Tamsel {
namespace {

// A part as version numbers are written: ASCII digits only, at most the largest 32-bit integer.
std::optional<std::int64_t> Part(std::string_view text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}

std::optional<ProgramUpdates::Version> ProgramUpdates::ReleaseOrder(std::string_view version)
{
    std::vector<std::int64_t> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = version.find('.', start);
        const auto part = Part(version.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (!part || parts.size() == 4) {
            return std::nullopt;
        }
        parts.push_back(*part);
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    if (parts.size() < 3) {
        return std::nullopt;
    }
    // The third number of a three-part version is its build number: a.b.c orders as a.b.0.c.
    if (parts.size() == 3) {
        return Version {parts[0], parts[1], 0, parts[2]};
    }
    return Version {parts[0], parts[1], parts[2], parts[3]};
}

bool ProgramUpdates::NewerRelease(const std::optional<Version>& a, const std::optional<Version>& b)
{
    return a && b && *a > *b && (*a)[3] > (*b)[3];
}

}
