// Code files decoded to UTF-8 lines, and read within their limit.
#include "appcore/codes/CodeFileText.h"

#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/Utf8Sequence.h"
#include "platform/files/FileSystem.h"

namespace Tamsel::CodeFileText {

namespace {

namespace FileSystem = Orvane::Platform::FileSystem;

// U+FFFD in UTF-8, written wherever the input cannot be decoded.
constexpr std::string_view Replacement = "\xEF\xBF\xBD";
constexpr std::string_view LeadingMark = "\xEF\xBB\xBF";

// Keeps the output valid UTF-8: FromUtf16 passes unpaired surrogates here and FromUtf32 any 32-bit
// value, and neither surrogates nor values past U+10FFFF can be encoded.
void Append(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        out += Replacement;
    } else {
        Orvane::Core::Utf16::AppendUtf8(out, c);
    }
}

std::string FromUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            out += bytes[at++];
            continue;
        }
        const std::size_t length = Orvane::Core::Utf8Sequence::WellFormedLength(bytes, at);
        if (length == 0) {
            // Skipping a single byte lets decoding resume at the next possible character: 41 FF 42
            // becomes "A", U+FFFD, "B".
            out += Replacement;
            ++at;
        } else {
            out.append(bytes.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string FromUtf16(std::span<const unsigned char> bytes, bool big)
{
    std::string out;
    out.reserve(bytes.size());
    // Reads two bytes without a bounds check; the conditions on `at` in the loop keep both inside
    // the span.
    const auto unit = [&](std::size_t at) -> char16_t {
        return big ? static_cast<char16_t>(bytes[at] << 8 | bytes[at + 1]) : static_cast<char16_t>(bytes[at + 1] << 8 | bytes[at]);
    };
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const char16_t first = unit(at);
        // A pair needs four bytes from here, so a high surrogate in the last unit is treated as
        // unpaired.
        if (first >= 0xD800 && first <= 0xDBFF && at + 3 < bytes.size()) {
            const char16_t second = unit(at + 2);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                Append(out, 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (second - 0xDC00));
                // With the loop's own step this passes all four bytes of the pair.
                at += 2;
                continue;
            }
        }
        // An unpaired surrogate lands here and becomes U+FFFD; the unit after it is still read on
        // its own.
        Append(out, first);
    }
    // An odd byte at the end is half a unit and becomes one U+FFFD.
    if (at < bytes.size()) {
        out += Replacement;
    }
    return out;
}

std::string FromUtf32(std::span<const unsigned char> bytes, bool big)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    for (; at + 3 < bytes.size(); at += 4) {
        // The top byte is widened first because shifting it by 24 as a signed int could overflow;
        // the smaller shifts fit.
        const char32_t c = big ? static_cast<char32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]
                               : static_cast<char32_t>(bytes[at + 3]) << 24 | bytes[at + 2] << 16 | bytes[at + 1] << 8 | bytes[at];
        Append(out, c);
    }
    // One to three bytes left over become a single U+FFFD together.
    if (at < bytes.size()) {
        out += Replacement;
    }
    return out;
}

bool StartsWith(std::span<const unsigned char> bytes, std::initializer_list<unsigned char> mark)
{
    // The size is compared first, so a file shorter than the mark is never read past its end.
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

std::string Decoded(std::span<const unsigned char> bytes)
{
    // The longer marks first: UTF-32 LE begins with the UTF-16 LE mark.
    if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) {
        return FromUtf32(bytes.subspan(4), false);
    }
    if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        return FromUtf32(bytes.subspan(4), true);
    }
    if (StartsWith(bytes, {0xFF, 0xFE})) {
        return FromUtf16(bytes.subspan(2), false);
    }
    if (StartsWith(bytes, {0xFE, 0xFF})) {
        return FromUtf16(bytes.subspan(2), true);
    }
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        bytes = bytes.subspan(3);
    }
    return FromUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// Shared by CheckFile and Read. The selection is revalidated before its path is inspected, and the
// kind is settled before the size is asked for.
void CheckRegular(const Paths::Selection& file, const std::string& tooLarge)
{
    file.Revalidate(false);
    if (FileSystem::Inspect(file.Path()) != FileSystem::EntryKind::File) {
        throw InvalidDataError("Выберите файл кодов, а не папку или устройство");
    }
    if (FileSystem::Status(file.Path()).Size > ByteLimit) {
        throw InvalidDataError(tooLarge);
    }
}

}

// There is always at least one line: empty input gives one empty line, and "a\n" gives "a" and an
// empty one.
std::vector<std::string> Lines(std::span<const unsigned char> bytes)
{
    std::string text = Decoded(bytes);
    std::string_view rest = text;
    // Decoded has already cut the byte-order mark, so this drops a U+FEFF that follows it in the
    // text itself.
    if (rest.starts_with(LeadingMark)) {
        rest.remove_prefix(LeadingMark.size());
    }
    std::vector<std::string> lines;
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        lines.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    // What follows the last line feed, possibly nothing, is a line too.
    lines.emplace_back(rest);
    return lines;
}

// Refuses folders and devices as well as oversized files.
void CheckFile(const Paths::Selection& file, const std::string& tooLarge)
{
    CheckRegular(file, tooLarge);
}

std::vector<unsigned char> Read(const Paths::Selection& file, const std::string& tooLarge)
{
    CheckRegular(file, tooLarge);
    // The limit is passed again because the file may grow after the check; the three callbacks
    // supply the errors for too large, changed while reading, and not a regular file.
    auto bytes = Paths::ReadBounded(file.Path(), ByteLimit,
        [&tooLarge] { return std::make_exception_ptr(InvalidDataError(tooLarge)); },
        [] { return std::make_exception_ptr(InvalidDataError("Файл кодов изменился во время чтения. Повторите загрузку.")); },
        [] { return std::make_exception_ptr(InvalidDataError("Выберите файл кодов, а не папку или устройство")); }, false);
    return bytes ? std::move(*bytes) : std::vector<unsigned char>();
}

}
