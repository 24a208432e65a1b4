// The default-escaping JSON writer.
#include "core/json/JsonWriter.h"

#include "core/json/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace Orvane::Core {

namespace {

// Turns a node tree into JSON text in one depth-first pass that appends to a single string.
// JsonWriter::Write hands the root to Writer, whose Put picks a helper by node type and calls
// itself for the members of objects and arrays, passing the depth down as an argument.
// JsonWriter::AppendString goes straight to PutString, so both entry points share one escaping.
// Failures are thrown midway: a string given to AppendString then keeps what was appended before
// the bad byte.
constexpr char HexDigits[] = "0123456789ABCDEF";

void PutUnitEscape(std::string& out, char32_t unit)
{
    const char escape[] = {'\\', 'u', HexDigits[(unit >> 12) & 0xF], HexDigits[(unit >> 8) & 0xF],
        HexDigits[(unit >> 4) & 0xF], HexDigits[unit & 0xF]};
    // The array has no terminating NUL, so its length is passed explicitly.
    out.append(escape, sizeof escape);
}

void PutAscii(std::string& out, char c)
{
    switch (c) {
    case '\n': out.append("\\n"); return;
    case '\r': out.append("\\r"); return;
    case '\t': out.append("\\t"); return;
    case '\\': out.append("\\\\"); return;
    case '\b': out.append("\\b"); return;
    case '\f': out.append("\\f"); return;
    case '"': case '&': case '\'': case '+': case '<': case '>': case '`':
        PutUnitEscape(out, static_cast<unsigned char>(c));
        return;
    default:
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(c);
        } else {
            PutUnitEscape(out, static_cast<unsigned char>(c));
        }
    }
}

// Must refuse whatever PutAscii escapes, since PutString copies accepted runs without a further
// look. Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7E).
bool WrittenAsIs(char c)
{
    switch (c) {
    case '"': case '&': case '\'': case '+': case '<': case '>': case '`': case '\\': return false;
    default: return c >= 0x20 && c < 0x7F;
    }
}

[[noreturn]] void Malformed()
{
    throw JsonWriteError("Текст не в кодировке UTF-8: его нельзя записать в JSON.");
}

// Decodes one UTF-8 sequence after its lead byte; refuses overlong forms, surrogates (a lone
// surrogate has no valid UTF-8 form) and values beyond U+10FFFF.
char32_t NextCodePoint(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // Length 0 is a continuation byte (0x80 to 0xBF) standing where a lead belongs. The size test
    // keeps the loop below from reading past a sequence cut off at the end.
    if (length == 0 || lead > 0xF4 || at + length > text.size()) {
        Malformed();
    }
    // The mask keeps the lead's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. E2 82 AC gives
    // 0x2, then 0x82, then 0x20AC.
    char32_t point = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            Malformed();
        }
        point = (point << 6) | (next & 0x3F);
    }
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Smallest is indexed by length and catches overlong forms: C0 80 decodes to 0, below the 0x80
    // that two bytes must reach.
    if (point < Smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        Malformed();
    }
    at += length;
    return point;
}

void PutString(std::string& out, std::string_view text)
{
    out.push_back('"');
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of characters written as they are go in at once: large documents are mostly such runs.
        std::size_t plain = at;
        while (plain < text.size() && WrittenAsIs(text[plain])) {
            ++plain;
        }
        out.append(text.data() + at, plain - at);
        at = plain;
        if (at == text.size()) {
            break;
        }
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            PutAscii(out, text[at]);
            ++at;
            continue;
        }
        // Moves `at` past the whole sequence, so the loop resumes at the next lead byte.
        const char32_t point = NextCodePoint(text, at);
        if (point < 0x10000) {
            PutUnitEscape(out, point);
        } else {
            const char32_t offset = point - 0x10000;
            PutUnitEscape(out, 0xD800 + (offset >> 10));
            PutUnitEscape(out, 0xDC00 + (offset & 0x3FF));
        }
    }
    out.push_back('"');
}

template <typename Integer> void PutInteger(std::string& out, Integer value)
{
    // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
    // room and its error code is not checked.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end);
}

void PutDouble(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        throw JsonWriteError("Число не конечно: его нельзя записать в JSON.");
    }
    // Beyond 2^53 not every whole double has an exact integer neighbour worth writing.
    constexpr double ExactIntegers = 9007199254740992.0;
    // The bound also keeps the cast within int64 range, where a larger double would make it
    // undefined. 3.0 is written as 3, while 1e300 goes on to the general form below.
    if (std::trunc(value) == value && std::fabs(value) <= ExactIntegers) {
        PutInteger(out, static_cast<std::int64_t>(value));
        return;
    }
    char digits[32];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end);
}

class Writer {
public:
    Writer(bool indented, std::size_t depthLimit) : indented_(indented), depthLimit_(depthLimit) {}

    void Put(const Json& node, std::size_t depth)
    {
        switch (node.type()) {
        case Json::value_t::object:
            // The depth is checked before the bracket and before any recursion, which also bounds
            // the call stack.
            Open(depth);
            out.push_back('{');
            for (auto item = node.begin(); item != node.end(); ++item) {
                if (item != node.begin()) {
                    out.push_back(',');
                }
                Break(depth + 1);
                PutString(out, item.key());
                out.append(indented_ ? ": " : ":");
                Put(*item, depth + 1);
            }
            // An empty object gets no break, so its braces stay together even when indented.
            if (!node.empty()) {
                Break(depth);
            }
            out.push_back('}');
            return;
        case Json::value_t::array:
            Open(depth);
            out.push_back('[');
            for (auto item = node.begin(); item != node.end(); ++item) {
                if (item != node.begin()) {
                    out.push_back(',');
                }
                Break(depth + 1);
                Put(*item, depth + 1);
            }
            if (!node.empty()) {
                Break(depth);
            }
            out.push_back(']');
            return;
        case Json::value_t::string:
            PutString(out, node.get_ref<const std::string&>());
            return;
        case Json::value_t::number_float:
            PutDouble(out, node.get<double>());
            return;
        case Json::value_t::number_integer:
            PutInteger(out, node.get<std::int64_t>());
            return;
        // Kept apart from the signed case so that values above the int64 maximum keep their
        // magnitude.
        case Json::value_t::number_unsigned:
            PutInteger(out, node.get<std::uint64_t>());
            return;
        case Json::value_t::boolean:
            out.append(node.get<bool>() ? "true" : "false");
            return;
        // Takes binary nodes as well as null, so their bytes do not reach the text.
        default:
            out.append("null");
            return;
        }
    }

    std::string out;

private:
    void Open(std::size_t depth) const
    {
        // The root is at depth 0, so a limit of 2 admits [[1]] but refuses [[[]]]. Scalars are not
        // checked.
        if (depth >= depthLimit_) {
            throw JsonWriteError("Слишком глубокая вложенность JSON.");
        }
    }

    void Break(std::size_t depth)
    {
        if (indented_) {
            out.push_back('\n');
            out.append(2 * depth, ' ');
        }
    }

    bool indented_;
    std::size_t depthLimit_;
};

}

std::string JsonWriter::Write(const Json& node, Layout layout, std::size_t depthLimit)
{
    Writer writer(layout == Layout::Indented, depthLimit);
    writer.Put(node, 0);
    // A member of a local object is not moved implicitly on return; without the move the whole
    // text would be copied.
    return std::move(writer.out);
}

void JsonWriter::AppendString(std::string& out, std::string_view text)
{
    PutString(out, text);
}

}
