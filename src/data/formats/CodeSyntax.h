// The lexical pieces of a number format code: sections, literal text and the tokens of a time pattern.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// The bytes of the UTF-8 character at `at` (1 for a stray byte), never past the end.
std::size_t CharacterLength(std::string_view text, std::size_t at);

// Letters A-Z lowered; every other byte kept.
std::string LowerAscii(std::string_view text);

// No-break spaces (U+00A0, U+202F) as plain spaces, as displayed numbers show them.
std::string WithPlainSpaces(std::string_view text);

// The code split at each ";" outside quotes and brackets and not escaped; at least one section.
std::vector<std::string_view> Sections(std::string_view code);

// Finds literal matches in one text: quoted text, a backslash, "_" or "*" with the character
// after it, or text in square brackets.
class LiteralMatcher {
public:
    explicit LiteralMatcher(std::string_view text);

    // The length of the literal match at `at`, 0 when there is none.
    std::size_t LengthAt(std::size_t at) const;

private:
    std::string_view text_;
    // An opening quote or bracket after these has no closing one: codes of many unclosed ones
    // are then still scanned in linear time.
    std::size_t lastQuote_;
    std::size_t lastBracket_;
};

// The text with every literal match removed; with `keepColons`, a quoted or escaped colon stays a colon.
std::string WithoutLiterals(std::string_view text, bool keepColons);

// One token of a time pattern: a literal match, a run of h, m, s (with its fraction zeros), d or
// y, or any single character. Kind is the lower-case letter of a run, 0 for everything else.
struct CodeToken {
    std::string_view Text;
    char Kind = 0;
};

std::vector<CodeToken> Tokens(std::string_view section);

}
