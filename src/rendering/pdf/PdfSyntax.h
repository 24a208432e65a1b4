// The few textual patterns of a PDF file that the page-box correction reads, matched by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane::Rendering::PdfSyntax {

// Text here is the file's bytes, one character a byte (ISO-8859-1). The character classes are
// those of the regular expressions these matchers stand for, over that range: white space is
// 09-0D, 20, 85 and A0; digits are 0-9 only; word characters are letters, digits and "_".
bool IsSpace(char c) noexcept;
bool IsDigit(char c) noexcept;
bool IsWordCharacter(char c) noexcept;
std::string_view Trim(std::string_view text) noexcept;

// Decimal digits as a number; std::overflow_error when they do not fit.
std::int64_t ParseInt64(std::string_view digits);
std::int32_t ParseInt32(std::string_view digits);

// `trailer\s*(<<[\s\S]*?>>)\s*startxref\s*(\d+)\s*%%EOF\s*$`, searched from the start of the tail
// (so the leftmost "trailer" that can reach the end wins).
struct Trailer {
    std::string_view Dictionary;
    std::string_view StartXref;
};
std::optional<Trailer> MatchTrailer(std::string_view tail) noexcept;

// The digits of the first `/Size\s+(\d+)`.
std::optional<std::string_view> FindSize(std::string_view dictionary) noexcept;
// Every `/Size\s+\d+` replaced with "/Size " and the value.
std::string ReplaceSize(std::string_view dictionary, std::string_view value);

// `^(\d+) (\d+)$`: the first object number and the count of a cross-reference subsection.
struct Subsection {
    std::string_view First;
    std::string_view Count;
};
std::optional<Subsection> MatchSubsection(std::string_view line) noexcept;

// `^(\d{10}) (\d{5}) ([nf])\s*$`: one entry of a cross-reference subsection.
struct Entry {
    std::string_view Offset;
    bool InUse;
};
std::optional<Entry> MatchEntry(std::string_view line) noexcept;

// `/Type /Page\b`: a page, not the page tree (/Pages).
bool IsPage(std::string_view body) noexcept;

// The first `/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\]`: the whole match and the height.
struct MediaBox {
    std::string_view Whole;
    std::string_view Height;
};
std::optional<MediaBox> FindMediaBox(std::string_view body) noexcept;

// The first `/Contents\s+(\d+) 0 R`: the whole match and the content stream's object number.
struct Contents {
    std::string_view Whole;
    std::string_view Object;
};
std::optional<Contents> FindContents(std::string_view body) noexcept;

// Every occurrence of `from` (not empty) replaced, left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}
