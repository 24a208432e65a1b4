// Variable tokens in element texts: filling them, and sealing fixed texts so they never form one.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Orvane::Core {

class FieldTokens {
public:
    // Variable name → text, names compared exactly.
    using ValueMap = std::map<std::string, std::string, std::less<>>;

    // Stand-ins for "{" and "}" inside fixed texts: the noncharacters U+FDD0 and U+FDD1.
    static constexpr std::string_view OpenMarker = "\xEF\xB7\x90";
    static constexpr std::string_view CloseMarker = "\xEF\xB7\x91";

    static std::string Token(std::string_view name);

    // Replaces each token whose name the map holds by its value; unknown names and unmatched
    // braces stay as written, and an inner "{" may still open a token ("{a{n}").
    static std::string Fill(std::string_view text, const ValueMap& values);

    // Every "{" and "}" of the text as its marker.
    static std::string Seal(std::string_view text);
    // Every marker back as its brace.
    static std::string Unseal(std::string_view text);
    static bool HasMarker(std::string_view text);
};

}
