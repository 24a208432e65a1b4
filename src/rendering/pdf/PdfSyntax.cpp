// The few textual patterns of a PDF file that the page-box correction reads, matched by hand.
//
// Each pattern is deterministic once written out: its repeated classes never overlap the text that
// follows them, so one left-to-right pass per candidate position finds what a backtracking regular
// expression would, in linear time and without deep recursion on long or hostile input.
#include "rendering/pdf/PdfSyntax.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace Orvane::Rendering::PdfSyntax {

namespace {

    // Returns `at` unchanged when no white space stands there, so a caller that needs at least one
    // space compares the result with where it started.
    std::size_t SkipSpaces(std::string_view text, std::size_t at) noexcept
    {
        while (at < text.size() && IsSpace(text[at])) {
            ++at;
        }
        return at;
    }

    std::size_t SkipDigits(std::string_view text, std::size_t at) noexcept
    {
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
        }
        return at;
    }

    // Takes any run of digits and dots, so "1.2.3" passes as well; whether the run is a number is
    // left to whoever converts it.
    std::size_t SkipDecimal(std::string_view text, std::size_t at) noexcept
    {
        while (at < text.size() && (IsDigit(text[at]) || text[at] == '.')) {
            ++at;
        }
        return at;
    }

    // The end of `\s*` before `end`, walking backwards.
    std::size_t BackOverSpaces(std::string_view text, std::size_t end) noexcept
    {
        while (end > 0 && IsSpace(text[end - 1])) {
            --end;
        }
        return end;
    }

    // The length test comes first because `end - word.size()` would wrap around for a text shorter
    // than the word.
    bool EndsAt(std::string_view text, std::size_t end, std::string_view word) noexcept
    {
        return end >= word.size() && text.substr(end - word.size(), word.size()) == word;
    }

    // The end of `/Size\s+\d+` starting at `at`, or npos.
    std::size_t SizeMatchEnd(std::string_view text, std::size_t at) noexcept
    {
        constexpr std::string_view key = "/Size";
        if (text.substr(at, key.size()) != key) {
            return std::string_view::npos;
        }
        const std::size_t spaces = at + key.size();
        const std::size_t digits = SkipSpaces(text, spaces);
        const std::size_t end = SkipDigits(text, digits);
        // Both `+` repeats need at least one character. In "/Size 12" spaces is 5, digits 6 and
        // end 8, so it matches; "/Size12" fails because digits equals spaces.
        return digits > spaces && end > digits ? end : std::string_view::npos;
    }

    template <typename Integer>
    Integer ParseInteger(std::string_view digits)
    {
        Integer value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc::result_out_of_range) {
            throw std::overflow_error("A number of the PDF file does not fit its integer type");
        }
        // from_chars stops at the first character that does not belong to the number, so "12a"
        // leaves `end` short of the input and is refused; empty input reports an error of its own.
        if (error != std::errc() || end != digits.data() + digits.size()) {
            throw std::invalid_argument("Not a decimal integer");
        }
        return value;
    }

}

bool IsSpace(char c) noexcept
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and miss 0x85 and
    // 0xA0.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0;
}

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

bool IsWordCharacter(char c) noexcept
{
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || IsDigit(c) || u == '_') {
        return true;
    }
    // The letters of ISO-8859-1: ª µ º and À to ÿ without × and ÷.
    return u == 0xAA || u == 0xB5 || u == 0xBA || (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}

std::string_view Trim(std::string_view text) noexcept
{
    const std::size_t first = SkipSpaces(text, 0);
    // For text of white space alone, `first` is the size and the backward walk ends at 0. The
    // unsigned difference then wraps to a huge count, which substr cuts down to the nothing that
    // is left, giving an empty view.
    return text.substr(first, BackOverSpaces(text, text.size()) - std::min(first, text.size()));
}

std::int64_t ParseInt64(std::string_view digits) { return ParseInteger<std::int64_t>(digits); }

std::int32_t ParseInt32(std::string_view digits) { return ParseInteger<std::int32_t>(digits); }

std::optional<Trailer> MatchTrailer(std::string_view tail) noexcept
{
    // The end of the pattern has one reading only: walk it backwards from the end of the tail.
    std::size_t end = BackOverSpaces(tail, tail.size());
    if (!EndsAt(tail, end, "%%EOF")) {
        return std::nullopt;
    }
    // Steps back over the five characters of "%%EOF", then over the white space between it and the
    // offset's digits.
    const std::size_t digitsEnd = BackOverSpaces(tail, end - 5);
    std::size_t digitsStart = digitsEnd;
    while (digitsStart > 0 && IsDigit(tail[digitsStart - 1])) {
        --digitsStart;
    }
    if (digitsStart == digitsEnd) {
        return std::nullopt;
    }
    end = BackOverSpaces(tail, digitsStart);
    if (!EndsAt(tail, end, "startxref")) {
        return std::nullopt;
    }
    end = BackOverSpaces(tail, end - 9);
    if (!EndsAt(tail, end, ">>")) {
        return std::nullopt;
    }
    // This is the last ">>" before "startxref", so dictionaries nested inside the trailer stay
    // within the result.
    const std::size_t dictionaryEnd = end;

    // The leftmost "trailer" whose "<<" opens before that ">>" closes.
    for (std::size_t at = tail.find("trailer"); at != std::string_view::npos; at = tail.find("trailer", at + 1)) {
        const std::size_t open = SkipSpaces(tail, at + 7);
        // The four characters are "<<" and ">>" themselves: they may touch, as in "<<>>", but not
        // overlap. The views returned point into `tail`, which must outlive them.
        if (tail.substr(open, 2) == "<<" && open + 4 <= dictionaryEnd) {
            return Trailer {tail.substr(open, dictionaryEnd - open), tail.substr(digitsStart, digitsEnd - digitsStart)};
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> FindSize(std::string_view dictionary) noexcept
{
    for (std::size_t at = dictionary.find("/Size"); at != std::string_view::npos;
         at = dictionary.find("/Size", at + 1)) {
        // A key without a number is passed over: "/Size /Size 7" fails at the first key and yields
        // "7" from the second.
        const std::size_t end = SizeMatchEnd(dictionary, at);
        if (end != std::string_view::npos) {
            const std::size_t digits = SkipSpaces(dictionary, at + 5);
            return dictionary.substr(digits, end - digits);
        }
    }
    return std::nullopt;
}

std::string ReplaceSize(std::string_view dictionary, std::string_view value)
{
    std::string result;
    std::size_t at = 0;
    while (at < dictionary.size()) {
        // Tried at every position; where nothing matches, one character is copied. With the value
        // 15, "<</Size 12/Root" becomes "<</Size 15/Root", and any run of white space after the
        // key shrinks to one space.
        const std::size_t end = SizeMatchEnd(dictionary, at);
        if (end == std::string_view::npos) {
            result += dictionary[at++];
            continue;
        }
        result += "/Size ";
        result += value;
        // Continues behind the old digits in the input, so the value just written is never
        // scanned.
        at = end;
    }
    return result;
}

std::optional<Subsection> MatchSubsection(std::string_view line) noexcept
{
    const std::size_t firstEnd = SkipDigits(line, 0);
    if (firstEnd == 0 || firstEnd >= line.size() || line[firstEnd] != ' ') {
        return std::nullopt;
    }
    const std::size_t countEnd = SkipDigits(line, firstEnd + 1);
    // The count must reach the end of the line, so "0 6" matches while "0 6 " or a line that still
    // carries its line break does not.
    if (countEnd == firstEnd + 1 || countEnd != line.size()) {
        return std::nullopt;
    }
    return Subsection {line.substr(0, firstEnd), line.substr(firstEnd + 1, countEnd - firstEnd - 1)};
}

// The length test runs first and makes the fixed positions valid to read. In "0000000017 00000 n"
// the digit runs end at 10 and 16 and the kind stands at 17. The offset keeps its leading zeros.
std::optional<Entry> MatchEntry(std::string_view line) noexcept
{
    // 10 digits, a space, 5 digits, a space, the kind.
    if (line.size() < 18 || SkipDigits(line, 0) != 10 || line[10] != ' ' || SkipDigits(line, 11) != 16
        || line[16] != ' ' || (line[17] != 'n' && line[17] != 'f') || SkipSpaces(line, 18) != line.size()) {
        return std::nullopt;
    }
    return Entry {line.substr(0, 10), line[17] == 'n'};
}

bool IsPage(std::string_view body) noexcept
{
    constexpr std::string_view type = "/Type /Page";
    for (std::size_t at = body.find(type); at != std::string_view::npos; at = body.find(type, at + 1)) {
        const std::size_t next = at + type.size();
        // The word boundary: "/Type /Pages" is refused for its "s", "/Type /Page/Parent" is
        // accepted, and the end of the body counts as a boundary too.
        if (next == body.size() || !IsWordCharacter(body[next])) {
            return true;
        }
    }
    return false;
}

// Works through each "/MediaBox" in turn and drops a candidate at the first part that does not
// fit. "/MediaBox [0 0 595 842]" gives the height "842" and a whole match that runs from the key
// through the closing bracket.
std::optional<MediaBox> FindMediaBox(std::string_view body) noexcept
{
    constexpr std::string_view key = "/MediaBox";
    for (std::size_t at = body.find(key); at != std::string_view::npos; at = body.find(key, at + 1)) {
        std::size_t i = SkipSpaces(body, at + key.size());
        if (i >= body.size() || body[i] != '[') {
            continue;
        }
        i = SkipSpaces(body, i + 1);
        bool matched = true;
        // "0", white space, "0", white space.
        for (int zero = 0; zero < 2 && matched; ++zero) {
            // White space must follow the zero directly, so an origin written as "0.0" or "00"
            // does not match.
            matched = i < body.size() && body[i] == '0' && i + 1 < body.size() && IsSpace(body[i + 1]);
            i = matched ? SkipSpaces(body, i + 1) : i;
        }
        if (!matched) {
            continue;
        }
        const std::size_t widthEnd = SkipDecimal(body, i);
        const std::size_t heightStart = SkipSpaces(body, widthEnd);
        // Fails for a missing width, and for a width with no white space after it, where the
        // height could not be told apart.
        if (widthEnd == i || heightStart == widthEnd) {
            continue;
        }
        const std::size_t heightEnd = SkipDecimal(body, heightStart);
        const std::size_t close = SkipSpaces(body, heightEnd);
        if (heightEnd == heightStart || close >= body.size() || body[close] != ']') {
            continue;
        }
        return MediaBox {body.substr(at, close + 1 - at), body.substr(heightStart, heightEnd - heightStart)};
    }
    return std::nullopt;
}

std::optional<Contents> FindContents(std::string_view body) noexcept
{
    constexpr std::string_view key = "/Contents";
    constexpr std::string_view reference = " 0 R";
    for (std::size_t at = body.find(key); at != std::string_view::npos; at = body.find(key, at + 1)) {
        const std::size_t spaces = at + key.size();
        const std::size_t digits = SkipSpaces(body, spaces);
        const std::size_t end = SkipDigits(body, digits);
        // Only a single reference of generation 0 matches: "/Contents 12 0 R" gives "12", while an
        // array such as "/Contents [12 0 R]" fails at its bracket.
        if (digits > spaces && end > digits && body.substr(end, reference.size()) == reference) {
            return Contents {body.substr(at, end + reference.size() - at), body.substr(digits, end - digits)};
        }
    }
    return std::nullopt;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    std::size_t at = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos; found = text.find(from, at)) {
        result.append(text.substr(at, found - at));
        result.append(to);
        // Moves past the match in the source text, so a replacement that contains `from` is not
        // replaced again. An empty `from` would leave `at` where it is and the loop would never
        // end.
        at = found + from.size();
    }
    // Adds what follows the last match, which is the whole text when nothing was found.
    result.append(text.substr(at));
    return result;
}

}
