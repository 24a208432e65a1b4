// Variable tokens in element texts: filling them, and sealing fixed texts so they never form one.
#include "core/fields/FieldTokens.h"

#include <algorithm>

namespace Orvane::Core {

namespace {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t found; (found = text.find(from, pos)) != std::string_view::npos; pos = found + from.size()) {
        out.append(text.substr(pos, found - pos));
        out.append(to);
    }
    out.append(text.substr(pos));
    return out;
}

}

std::string FieldTokens::Token(std::string_view name)
{
    std::string token;
    token.reserve(name.size() + 2);
    token += '{';
    token += name;
    token += '}';
    return token;
}

std::string FieldTokens::Fill(std::string_view text, const ValueMap& values)
{
    if (values.empty() || text.find('{') == std::string_view::npos) {
        return std::string(text);
    }
    // Only a candidate no longer than some name can be in the map, so longer ones skip the
    // lookup; bytes serve as well as characters here since the lookup itself is exact.
    std::size_t longestName = 0;
    for (const auto& entry : values) {
        longestName = std::max(longestName, entry.first.size());
    }

    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // The "}" that closes every candidate opened before it, found once for all of them.
    std::size_t close = std::string_view::npos;
    while (true) {
        const std::size_t open = text.find('{', pos);
        if (open == std::string_view::npos) {
            out.append(text.substr(pos));
            return out;
        }
        out.append(text.substr(pos, open - pos));
        const std::size_t nameStart = open + 1;
        if (close == std::string_view::npos || open >= close) {
            close = text.find('}', nameStart);
            if (close == std::string_view::npos) {
                out.append(text.substr(open));
                return out;
            }
        }
        const std::string_view candidate = text.substr(nameStart, close - nameStart);
        if (candidate.size() <= longestName) {
            if (const auto found = values.find(candidate); found != values.end()) {
                out += found->second;
                pos = close + 1;
                continue;
            }
        }
        out += '{';
        pos = nameStart;
    }
}

std::string FieldTokens::Seal(std::string_view text)
{
    return ReplaceAll(ReplaceAll(text, "{", OpenMarker), "}", CloseMarker);
}

std::string FieldTokens::Unseal(std::string_view text)
{
    return ReplaceAll(ReplaceAll(text, OpenMarker, "{"), CloseMarker, "}");
}

bool FieldTokens::HasMarker(std::string_view text)
{
    return text.find(OpenMarker) != std::string_view::npos || text.find(CloseMarker) != std::string_view::npos;
}

}
