// The cautious writer, and the byte count of its compact text.
#include "core/json/CautiousJson.h"

#include "core/text/Utf16.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace Orvane::Core {

namespace {

// Collects the text, or only counts its bytes.
class TextSink {
public:
    void Put(char c) { text.push_back(c); }
    void Put(std::string_view part) { text.append(part); }
    std::string text;
};

// Offers the same Put calls as TextSink, so one set of templates walks the node for both the text
// and its size.
class CountSink {
public:
    void Put(char) { ++count; }
    void Put(std::string_view part) { count += part.size(); }
    std::size_t count = 0;
};

// How each ASCII character is written: 1 as itself, 2 as \" or \\, 6 as a \u escape.
constexpr std::array<unsigned char, 128> MakeAsciiWidths()
{
    std::array<unsigned char, 128> widths {};
    for (std::size_t c = 0; c < widths.size(); ++c) {
        widths[c] = c >= 0x20 && c < 0x7F ? 1 : 6;
    }
    for (const char c : std::string_view("&'+<>`")) {
        widths[static_cast<unsigned char>(c)] = 6;
    }
    // Has to follow the first loop, which gave both characters a width of 1.
    widths['"'] = widths['\\'] = 2;
    return widths;
}

// Both PutText overloads go by this table, so a changed width must still match what PutEscape
// writes.
constexpr auto AsciiWidths = MakeAsciiWidths();
constexpr std::size_t EscapeWidth = 6;

bool WrittenAsIs(char16_t unit)
{
    // The range test comes first, as it keeps units beyond ASCII from indexing past the table.
    return unit < AsciiWidths.size() && AsciiWidths[unit] == 1;
}

void PutEscape(TextSink& sink, char16_t unit)
{
    if (unit == u'"' || unit == u'\\') {
        sink.Put('\\');
        sink.Put(static_cast<char>(unit));
        return;
    }
    constexpr char Digits[] = "0123456789ABCDEF";
    const char escape[] = {'\\', 'u', Digits[(unit >> 12) & 0xF], Digits[(unit >> 8) & 0xF], Digits[(unit >> 4) & 0xF],
        Digits[unit & 0xF]};
    sink.Put(std::string_view(escape, sizeof escape));
}

void PutText(TextSink& sink, const std::string& text)
{
    sink.Put('"');
    bool ascii = true;
    for (const char c : text) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    // Pure ASCII needs no conversion, since each byte is already its own UTF-16 unit.
    if (ascii) {
        for (const char c : text) {
            if (WrittenAsIs(static_cast<char16_t>(c))) {
                sink.Put(c);
            } else {
                PutEscape(sink, static_cast<char16_t>(c));
            }
        }
    } else {
        // UTF-16 units: a character beyond the BMP becomes its two surrogate escapes.
        for (const char16_t unit : Utf16::ToUtf16(text)) {
            if (WrittenAsIs(unit)) {
                sink.Put(static_cast<char>(unit));
            } else {
                PutEscape(sink, unit);
            }
        }
    }
    sink.Put('"');
}

// The count without the text: every UTF-16 unit beyond ASCII is one escape. Decoding never
// joins an ASCII byte into another character, nor makes one from other bytes, so those units
// are the UTF-16 length less the ASCII bytes.
void PutText(CountSink& sink, const std::string& text)
{
    // Starts at 2 for the quotation marks.
    std::size_t size = 2;
    std::size_t asciiBytes = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < AsciiWidths.size()) {
            size += AsciiWidths[byte];
            ++asciiBytes;
        }
    }
    if (asciiBytes != text.size()) {
        // For "aé<" the ASCII bytes give 2 + 1 + 6 = 9; the UTF-16 length 3 less 2 ASCII bytes
        // leaves one escape, so the size is 15.
        size += EscapeWidth * (Utf16::Length(text) - asciiBytes);
    }
    sink.count += size;
}

template <typename Sink, typename Integer> void PutInteger(Sink& sink, Integer value)
{
    // The longest 64-bit values take 20 characters, sign included. to_chars adds no terminating
    // zero, so the end pointer gives the length.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    sink.Put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

template <typename Sink> void PutDouble(Sink& sink, double value)
{
    // Beyond 2^53 not every whole double has an exact integer neighbour worth writing.
    constexpr double ExactIntegers = 9007199254740992.0;
    // The finite and range tests also keep the cast to a 64-bit integer defined. 3.0 is written as
    // 3 and -0.0 as 0, while 0.5 goes to the library's own formatting.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= ExactIntegers) {
        PutInteger(sink, static_cast<std::int64_t>(value));
    } else {
        sink.Put(Json(value).dump());
    }
}

// Indentation: depth < 0 writes compactly.
template <typename Sink> void PutBreak(Sink& sink, int depth)
{
    if (depth >= 0) {
        sink.Put('\n');
        for (int i = 0; i < depth; ++i) {
            sink.Put(std::string_view("  "));
        }
    }
}

// A negative depth stays negative at each level, so compact mode holds for the whole tree.
int Inner(int depth)
{
    return depth < 0 ? depth : depth + 1;
}

// The depth is that of the node's own closing bracket; its children stand one level deeper. The
// function calls itself for nested nodes, so stack use grows with the nesting.
template <typename Sink> void PutNode(Sink& sink, const Json& node, int depth)
{
    switch (node.type()) {
    case Json::value_t::object: {
        sink.Put('{');
        bool first = true;
        for (auto item = node.begin(); item != node.end(); ++item) {
            if (!first) {
                sink.Put(',');
            }
            first = false;
            PutBreak(sink, Inner(depth));
            PutText(sink, item.key());
            sink.Put(depth < 0 ? std::string_view(":") : std::string_view(": "));
            PutNode(sink, *item, Inner(depth));
        }
        // Nothing was written if first is still true, and skipping the break then keeps an empty
        // object as {}.
        if (!first) {
            PutBreak(sink, depth);
        }
        sink.Put('}');
        return;
    }
    case Json::value_t::array: {
        sink.Put('[');
        bool first = true;
        for (const auto& item : node) {
            if (!first) {
                sink.Put(',');
            }
            first = false;
            PutBreak(sink, Inner(depth));
            PutNode(sink, item, Inner(depth));
        }
        if (!first) {
            PutBreak(sink, depth);
        }
        sink.Put(']');
        return;
    }
    case Json::value_t::string:
        PutText(sink, node.get_ref<const std::string&>());
        return;
    case Json::value_t::number_float:
        PutDouble(sink, node.get<double>());
        return;
    case Json::value_t::number_integer:
        PutInteger(sink, node.get<std::int64_t>());
        return;
    // Kept apart from the signed case, because values above the signed 64-bit maximum would change
    // in that conversion.
    case Json::value_t::number_unsigned:
        PutInteger(sink, node.get<std::uint64_t>());
        return;
    case Json::value_t::boolean:
        sink.Put(node.get<bool>() ? std::string_view("true") : std::string_view("false"));
        return;
    case Json::value_t::null:
        sink.Put(std::string_view("null"));
        return;
    // Binary and discarded values end up here and are written as the library does it.
    default:
        sink.Put(node.dump());
        return;
    }
}

}

std::string CautiousJson::Compact(const Json& node)
{
    TextSink sink;
    PutNode(sink, node, -1);
    // A member of a local object is not moved on return by itself; without std::move the whole
    // text would be copied.
    return std::move(sink.text);
}

std::size_t CautiousJson::CompactSize(const Json& node)
{
    CountSink sink;
    // The same walk as in Compact, with the same depth, so that the count fits that text.
    PutNode(sink, node, -1);
    return sink.count;
}

std::string CautiousJson::Indented(const Json& node)
{
    TextSink sink;
    PutNode(sink, node, 0);
    return std::move(sink.text);
}

}
