/*
 * Converts page replies and refusals to the program's text form and back. A reply is a line such
 * as "facts 3 1 0 0 595 842 0 5000", a line feed, then 5000 picture bytes; a refusal is "refused"
 * and one word. Writer and reader share the field order and the word table, so a change to either
 * must suit both ends. Reading checks the form only; the ranges are left to CheckPdfPageFacts.
 */
#include "platform/pdf/PdfPageReply.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

namespace Orvane::Platform {

namespace {

// TimedOut, Cancelled and Failed have no word here, so a reply line cannot name them. A new word
// needs the array's count raised too.
constexpr std::array<std::pair<PdfRefusal, std::string_view>, 7> PdfReplyRefusalWords {{
    {PdfRefusal::NotPdf, "not-pdf"},
    {PdfRefusal::Encrypted, "encrypted"},
    {PdfRefusal::PageCount, "page-count"},
    {PdfRefusal::Geometry, "geometry"},
    {PdfRefusal::BadImage, "bad-image"},
    {PdfRefusal::TooLarge, "too-large"},
    {PdfRefusal::Unreadable, "unreadable"},
}};

template <typename Number>
void AppendPdfReplyField(std::string& line, Number value)
{
    // to_chars ignores the locale and writes the shortest text that reads back as the same double;
    // that is at most 24 characters, so 32 are enough.
    std::array<char, 32> text {};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    line += ' ';
    line.append(text.data(), end);
}

// Reads one space-separated field and moves past it.
template <typename Number>
std::optional<Number> ReadPdfReplyField(std::string_view& rest)
{
    // Exactly one space is taken, and from_chars skips none, so a doubled space fails. From " 3 1"
    // the value is 3 and " 1" is left. A fraction in a whole-number field, " 12.5", gives 12 and
    // leaves ".5", which the next field or the final empty test rejects.
    if (rest.empty() || rest.front() != ' ') {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    Number value {};
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end == rest.data()) {
        return std::nullopt;
    }
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return value;
}

}

std::string WritePdfPageReply(const PdfPageReply& reply)
{
    std::string text = WritePdfPageReplyLine(reply.Facts, reply.Picture.size());
    text.append(reply.Picture.begin(), reply.Picture.end());
    return text;
}

std::string WritePdfPageReplyLine(const PdfPageFacts& facts, std::size_t pictureBytes)
{
    std::string text = "facts";
    AppendPdfReplyField(text, facts.Count);
    AppendPdfReplyField(text, facts.Page);
    AppendPdfReplyField(text, facts.X);
    AppendPdfReplyField(text, facts.Y);
    AppendPdfReplyField(text, facts.Width);
    AppendPdfReplyField(text, facts.Height);
    AppendPdfReplyField(text, facts.Rotation);
    AppendPdfReplyField(text, pictureBytes);
    text += '\n';
    return text;
}

std::string WritePdfPageRefusal(PdfRefusal refusal)
{
    for (const auto& [known, word] : PdfReplyRefusalWords) {
        if (known == refusal) {
            return "refused " + std::string(word) + "\n";
        }
    }
    // Reached for a refusal without a word, so the reader still gets a line it knows.
    return "refused unreadable\n";
}

PdfPageReply ReadPdfPageReply(std::string_view bytes)
{
    // The first line feed ends the text; later ones may be picture bytes.
    const std::size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string_view::npos) {
        throw PdfPageError(PdfRefusal::Failed);
    }
    const PdfPageReplyHead head = ReadPdfPageReplyLine(bytes.substr(0, lineEnd));
    const std::string_view body = bytes.substr(lineEnd + 1);
    // Catches a picture cut short as well as extra bytes after it.
    if (head.PictureBytes != body.size()) {
        throw PdfPageError(PdfRefusal::Failed);
    }
    PdfPageReply reply;
    reply.Facts = head.Facts;
    reply.Picture.assign(body.begin(), body.end());
    return reply;
}

PdfPageReplyHead ReadPdfPageReplyLine(std::string_view line)
{
    constexpr std::string_view Refused = "refused ";
    if (line.starts_with(Refused)) {
        line.remove_prefix(Refused.size());
        for (const auto& [refusal, word] : PdfReplyRefusalWords) {
            if (line == word) {
                throw PdfPageError(refusal);
            }
        }
        // An unknown word counts as a malformed reply, not as a refusal.
        throw PdfPageError(PdfRefusal::Failed);
    }
    constexpr std::string_view Facts = "facts";
    if (!line.starts_with(Facts)) {
        throw PdfPageError(PdfRefusal::Failed);
    }
    line.remove_prefix(Facts.size());
    // The reads must keep the writer's order, as fields carry no names. A failed field does not
    // stop the later ones; the single test below covers them together and also rejects text left
    // after the last.
    const auto count = ReadPdfReplyField<std::int32_t>(line);
    const auto page = ReadPdfReplyField<std::int32_t>(line);
    const auto x = ReadPdfReplyField<double>(line);
    const auto y = ReadPdfReplyField<double>(line);
    const auto width = ReadPdfReplyField<double>(line);
    const auto height = ReadPdfReplyField<double>(line);
    const auto rotation = ReadPdfReplyField<std::int32_t>(line);
    const auto length = ReadPdfReplyField<std::size_t>(line);
    if (!count || !page || !x || !y || !width || !height || !rotation || !length || !line.empty()) {
        throw PdfPageError(PdfRefusal::Failed);
    }
    return {PdfPageFacts {*count, *page, *x, *y, *width, *height, *rotation}, *length};
}

}
