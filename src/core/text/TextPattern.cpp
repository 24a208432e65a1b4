// A regular expression compiled once, looked for in texts or with its every match replaced by a fixed text.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "core/text/TextPattern.h"

#include "core/services/TamselError.h"

#include <pcre2.h>

#include <memory>
#include <new>
#include <utility>

namespace Orvane::Core {

namespace {

// Compiles a pattern once in the constructor and then runs it through PCRE2 for searching or
// replacing. Finds and ReplaceAll leave the compiled code unchanged and keep their working memory
// local to the call. Failures from PCRE2 become InvalidOperationError, with a message from
// ErrorText, which uses a fixed phrase if PCRE2 gives no text for the code.
std::string ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    return length > 0 ? std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length)) : "PCRE2 error";
}

}

void TextPattern::CodeDeleter::operator()(pcre2_real_code_8* code) const noexcept
{
    pcre2_code_free(code);
}

TextPattern::TextPattern(std::string_view pattern, std::string replacement, LetterCase letterCase)
    : replacement_(std::move(replacement))
{
    std::uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (letterCase == LetterCase::Ignored) {
        options |= PCRE2_CASELESS;
    }
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_.reset(pcre2_compile(
        reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset, nullptr));
    if (!code_) {
        throw Tamsel::InvalidOperationError(
            "Pattern does not compile at " + std::to_string(offset) + ": " + ErrorText(error));
    }
}

TextPattern::~TextPattern() = default;
// The source is left without compiled code, so assign to it before using it again.
TextPattern::TextPattern(TextPattern&&) noexcept = default;
TextPattern& TextPattern::operator=(TextPattern&&) noexcept = default;

bool TextPattern::Finds(std::string_view text) const
{
    // Created for each call, because matching writes its results here; sharing it would break
    // concurrent use of one pattern.
    const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
        pcre2_match_data_create_from_pattern(code_.get(), nullptr), &pcre2_match_data_free);
    if (!match) {
        throw std::bad_alloc();
    }
    // An empty view may hold a null pointer, so PCRE2 is given a real empty string instead.
    const char* subject = text.empty() ? "" : text.data();
    const int result
        = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject), text.size(), 0, 0, match.get(), nullptr);
    if (result >= 0) {
        return true;
    }
    // No match is an ordinary answer; other negative results, such as an exceeded match limit, are
    // failures.
    if (result != PCRE2_ERROR_NOMATCH) {
        throw Tamsel::InvalidOperationError("Pattern match failed: " + ErrorText(result));
    }
    return false;
}

std::string TextPattern::ReplaceAll(std::string_view text) const
{
    // Literal: the replacement's "$" is no group reference. The first call only measures when the
    // guess is too small, so the buffer is sized at most twice.
    constexpr std::uint32_t Options
        = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    const char* subject = text.empty() ? "" : text.data();
    std::string output(text.size() + replacement_.size() + 16, '\0');
    for (;;) {
        // Goes in as the buffer's capacity and comes back as the length written or, on overflow,
        // the size needed, so it is set again for each attempt.
        PCRE2_SIZE length = output.size();
        const int result = pcre2_substitute(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject), text.size(), 0,
            Options, nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(replacement_.data()), replacement_.size(),
            reinterpret_cast<PCRE2_UCHAR*>(output.data()), &length);
        if (result >= 0) {
            output.resize(length);
            return output;
        }
        if (result != PCRE2_ERROR_NOMEMORY) {
            throw Tamsel::InvalidOperationError("Pattern replacement failed: " + ErrorText(result));
        }
        // The needed size includes a terminating zero. Twenty "a" each replaced by "bbb" overflow
        // the first 39 bytes and ask for 61; the second attempt then succeeds and is cut to 60.
        output.assign(length, '\0');
    }
}

}
