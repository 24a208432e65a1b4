// The cautious compact writer of compositions, and its byte count.
#include "sheet/CompositionText.h"

#include "core/Utf16.h"
#include "sheet/FormatNumbers.h"

#include <string_view>

namespace Orvane::SheetComposition {

namespace {

using Core::Json;

// Collects the text, or only counts its bytes.
class TextSink {
public:
    // Both overloads mirror those of CountSink, so the templates below can write to either sink.
    void Put(char c) { text.push_back(c); }
    void Put(std::string_view part) { text.append(part); }
    std::string text;
};

// It takes the same calls as TextSink, so one set of templates produces both the text and its
// size. A change to the writing rules therefore reaches both, and the count cannot drift from the
// text.
class CountSink {
public:
    void Put(char) { ++count; }
    void Put(std::string_view part) { count += part.size(); }
    std::size_t count = 0;
};

// The quotation mark and the backslash are in the set although they have short escapes: they must
// fail here to reach PutEscape, which picks the form.
bool WrittenAsIs(char16_t unit)
{
    constexpr std::u16string_view Hazardous = u"&'+<>`\"\\";
    return unit >= 0x20 && unit < 0x7F && Hazardous.find(unit) == std::u16string_view::npos;
}

template <typename Sink> void PutEscape(Sink& sink, char16_t unit)
{
    if (unit == u'"' || unit == u'\\') {
        sink.Put('\\');
        sink.Put(static_cast<char>(unit));
        return;
    }
    constexpr char Digits[] = "0123456789ABCDEF";
    const char escape[] = {'\\', 'u', Digits[(unit >> 12) & 0xF], Digits[(unit >> 8) & 0xF], Digits[(unit >> 4) & 0xF],
        Digits[unit & 0xF]};
    // The array has no terminating NUL, so its length is passed explicitly.
    sink.Put(std::string_view(escape, sizeof escape));
}

template <typename Sink> void PutText(Sink& sink, const std::string& text)
{
    sink.Put('"');
    bool ascii = true;
    // Pure ASCII needs no conversion, as each byte is already one UTF-16 unit. A single byte of
    // 0x80 or more sends the whole string through ToUtf16.
    for (const char c : text) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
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
        for (const char16_t unit : Core::Utf16::ToUtf16(text)) {
            if (WrittenAsIs(unit)) {
                sink.Put(static_cast<char>(unit));
            } else {
                PutEscape(sink, unit);
            }
        }
    }
    sink.Put('"');
}

// Calls itself for each child, so the call depth follows the nesting of the document.
template <typename Sink> void PutNode(Sink& sink, const Json& node)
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
            PutText(sink, item.key());
            sink.Put(':');
            PutNode(sink, *item);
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
            PutNode(sink, item);
        }
        sink.Put(']');
        return;
    }
    case Json::value_t::string:
        PutText(sink, node.get_ref<const std::string&>());
        return;
    case Json::value_t::number_float:
        // LengthNumber turns a whole double into an integer before printing: 210.0 is written as
        // 210, while 8.5 keeps its fraction.
        sink.Put(LengthNumber(node.get<double>()).dump());
        return;
    default:
        // Null, booleans and integers have nothing to escape, so the library's own text serves.
        sink.Put(node.dump());
        return;
    }
}

}

std::string CompositionText(const Json& node)
{
    TextSink sink;
    PutNode(sink, node);
    // A member of a local is not moved implicitly on return, so without std::move the whole text
    // would be copied.
    return std::move(sink.text);
}

std::size_t CompositionTextSize(const Json& node)
{
    CountSink sink;
    PutNode(sink, node);
    return sink.count;
}

}
