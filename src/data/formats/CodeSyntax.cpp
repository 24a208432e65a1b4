// The lexical pieces of a number format code: sections, literal text and the tokens of a time pattern.
#include "data/formats/CodeSyntax.h"

#include <algorithm>

namespace Tamsel {

namespace {

// Cuts number format codes into pieces without giving them a meaning: a code into sections, and a
// section into its text without literals or into tokens. WithoutLiterals and Tokens walk the text
// with a LiteralMatcher, which gives the length of the literal at a position, or 0 for ordinary
// text, and they advance by what was matched. Sections tracks quotes and brackets by itself.
// Sections, tokens and the matcher hold views, so the caller's text must outlive them.
char LowerLetter(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

bool IsRunLetter(char lower) { return lower == 'h' || lower == 'm' || lower == 's' || lower == 'd' || lower == 'y'; }

// The length of a run of `lower` at `at`, either letter case.
std::size_t RunLength(std::string_view text, std::size_t at, char lower)
{
    // Also used to count zeros, since LowerLetter leaves digits as they are.
    std::size_t end = at;
    while (end < text.size() && LowerLetter(text[end]) == lower) {
        ++end;
    }
    return end - at;
}

}

std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    // Only the lead byte decides, and `at` must lie inside the text. A lead of 0xD0 gives 2, a
    // continuation byte gives 1, and a character cut off by the end gives just the bytes that are
    // left.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    return std::min(length, text.size() - at);
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerLetter);
    return lower;
}

std::string WithPlainSpaces(std::string_view text)
{
    static constexpr std::string_view NoBreakSpace = "\u00A0";
    static constexpr std::string_view NarrowNoBreakSpace = "\u202F";
    std::string plain;
    plain.reserve(text.size());
    while (!text.empty()) {
        // Both spaces take several bytes in UTF-8, so the whole sequence is compared and removed.
        // Other characters may be copied byte by byte, as a lead byte never occurs inside a
        // character.
        const std::size_t spaceLength = text.starts_with(NoBreakSpace)        ? NoBreakSpace.size()
                                        : text.starts_with(NarrowNoBreakSpace) ? NarrowNoBreakSpace.size()
                                                                               : 0;
        if (spaceLength > 0) {
            plain += ' ';
            text.remove_prefix(spaceLength);
        } else {
            plain += text.front();
            text.remove_prefix(1);
        }
    }
    return plain;
}

std::vector<std::string_view> Sections(std::string_view code)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    bool inQuote = false;
    bool inBracket = false;
    for (std::size_t at = 0; at < code.size(); ++at) {
        const char character = code[at];
        // The open quote or bracket is tested first, so a bracket inside quotes, or a quote inside
        // brackets, has no effect. One that is never closed keeps the rest of the code in one
        // section.
        if (inQuote) {
            inQuote = character != '"';
        } else if (inBracket) {
            inBracket = character != ']';
        } else if (character == '"') {
            inQuote = true;
        } else if (character == '[') {
            inBracket = true;
        } else if (character == '\\' && at + 1 < code.size()) {
            // Skips the escaped character, and the loop's own increment then passes its last byte.
            // Thus 0\;0;@ gives the sections 0\;0 and @.
            at += CharacterLength(code, at + 1);
        } else if (character == ';') {
            sections.push_back(code.substr(start, at - start));
            start = at + 1;
        }
    }
    // Pushed even when empty: an empty code gives one empty section, and "0;" gives two.
    sections.push_back(code.substr(start));
    return sections;
}

LiteralMatcher::LiteralMatcher(std::string_view text)
    : text_(text), lastQuote_(text.rfind('"')), lastBracket_(text.rfind(']'))
{
}

std::size_t LiteralMatcher::LengthAt(std::size_t at) const
{
    const char character = text_[at];
    if (character == '"' || character == '[') {
        const std::size_t last = character == '"' ? lastQuote_ : lastBracket_;
        if (last == std::string_view::npos || last <= at) {
            return 0;
        }
        // The search cannot fail, because a closing character is known to lie after `at`. For "kg"
        // in its quotes at position 0 the closing quote is at 3, so the length is 4.
        return text_.find(character == '"' ? '"' : ']', at + 1) + 1 - at;
    }
    // The character after these is any but a line feed, as in the pattern the codes were written for.
    if ((character == '\\' || character == '_' || character == '*') && at + 1 < text_.size() && text_[at + 1] != '\n') {
        return 1 + CharacterLength(text_, at + 1);
    }
    return 0;
}

std::string WithoutLiterals(std::string_view text, bool keepColons)
{
    std::string kept;
    kept.reserve(text.size());
    const LiteralMatcher literals(text);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t literal = literals.LengthAt(at);
        if (literal == 0) {
            kept += text[at++];
            continue;
        }
        const std::string_view match = text.substr(at, literal);
        // Only a literal that is exactly one colon survives: h":"mm becomes h:mm, or hmm without
        // keepColons, while a colon quoted together with other text is dropped.
        if (keepColons && (match == "\":\"" || match == "\\:")) {
            kept += ':';
        }
        at += literal;
    }
    return kept;
}

std::vector<CodeToken> Tokens(std::string_view section)
{
    std::vector<CodeToken> tokens;
    const LiteralMatcher literals(section);
    for (std::size_t at = 0; at < section.size();) {
        // Literals are tried first, so letters inside quotes or brackets never start a run. Each
        // pass takes at least one byte, and the tokens joined together give the section back.
        std::size_t length = literals.LengthAt(at);
        char kind = 0;
        const char lower = LowerLetter(section[at]);
        if (length == 0 && IsRunLetter(lower)) {
            kind = lower;
            length = RunLength(section, at, lower);
            // A separator joins the seconds only when a zero follows: ss.000 is one token of 2 + 1
            // + 3 bytes, while in "ss." the point is a token of its own. Zeros past the seventh
            // become single-character tokens.
            if (kind == 's' && at + length + 1 < section.size() &&
                (section[at + length] == '.' || section[at + length] == ',') && section[at + length + 1] == '0') {
                length += 1 + std::min<std::size_t>(RunLength(section, at + length + 1, '0'), 7);
            }
        } else if (length == 0) {
            length = CharacterLength(section, at);
        }
        tokens.push_back({section.substr(at, length), kind});
        at += length;
    }
    return tokens;
}

}
