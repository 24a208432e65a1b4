// Field tokens as plain text in an object's value.
#include "appcore/fields/TokenText.h"

#include "core/document/DocumentFields.h"
#include "core/json/ValueRules.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

std::vector<std::string> FieldTokens(const FieldRefs& fields)
{
    std::vector<std::string> tokens;
    // Reserving first means the vector grows without moving strings already stored.
    tokens.reserve(fields.size());
    for (const Json& field : fields) {
        tokens.push_back(DocumentFields::Token(Orvane::Core::ValueRules::S(field, "name")));
    }
    return tokens;
}

std::vector<std::string> PresentTokens(std::string_view text, std::span<const std::string> tokens)
{
    // Two fields may share a name and so give the same token. The search through `present` keeps
    // it once, because TextAfterDrop counts this result and would take a repeated token for
    // several fields.
    std::vector<std::string> present;
    for (const std::string& token : tokens) {
        if (text.find(token) != std::string_view::npos
            && std::find(present.begin(), present.end(), token) == present.end()) {
            present.push_back(token);
        }
    }
    return present;
}

std::string ReplacedEverywhere(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty string is found at any position and would leave `start` where it is, so the loop
    // below would not end.
    if (from.empty()) {
        return std::string(text);
    }
    std::string result;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        result.append(text.substr(start, at - start)).append(to);
        // The search goes on in the source after the match, not in the result. Replacing "aa" by
        // "b" in "aaa" matches at 0, sets `start` to 2, finds nothing more and gives "ba".
        start = at + from.size();
    }
    return result.append(text.substr(start));
}

}
