// A regular expression compiled once, looked for in texts or with its every match replaced by a fixed text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct pcre2_real_code_8;

namespace Orvane::Core {

enum class LetterCase { Exact, Ignored };

// PCRE2 with UTF and Unicode character classes: \d, \w, \s and \b follow Unicode, so Cyrillic
// letters are word characters. Malformed UTF-8 in a text is never part of a match. Immutable,
// safe to share between threads.
class TextPattern {
public:
    // InvalidOperationError naming the position when the pattern does not compile.
    TextPattern(std::string_view pattern, std::string replacement, LetterCase letterCase = LetterCase::Exact);
    ~TextPattern();
    TextPattern(TextPattern&&) noexcept;
    TextPattern& operator=(TextPattern&&) noexcept;

    // Some part of the text matches.
    bool Finds(std::string_view text) const;
    // The text with every match, left to right and without overlaps, replaced.
    std::string ReplaceAll(std::string_view text) const;

private:
    struct CodeDeleter {
        void operator()(pcre2_real_code_8* code) const noexcept;
    };

    std::unique_ptr<pcre2_real_code_8, CodeDeleter> code_;
    std::string replacement_;
};

}
