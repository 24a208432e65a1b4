// The compact JSON writer of digested scene rows: one fixed writer per row type, text only.
#include "rendering/scene/digest/RenderingJson.h"

#include "core/text/Utf16.h"
#include "rendering/scene/digest/RenderingRows.h"
#include "rendering/scene/digest/RoundTripNumber.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace Orvane::Rendering {

namespace {

// Large enough that hashing runs on long stretches, small enough to stay in cache.
constexpr std::size_t FlushSize = 64 * 1024;
// What a hashing writer holds at once: a flush's worth and the row that passes it, allocated once
// and below the size the allocator maps (and clears) afresh for every digest.
constexpr std::size_t HashingCapacity = FlushSize + 16 * 1024;

// The printable ASCII characters that are written as they are, by byte.
constexpr std::array<bool, 256> PlainBytes = [] {
    std::array<bool, 256> table {};
    for (int c = 0x20; c <= 0x7E; ++c) {
        constexpr std::string_view Escaped = "\"&'+<>\\`";
        table[static_cast<std::size_t>(c)] = Escaped.find(static_cast<char>(c)) == std::string_view::npos;
    }
    return table;
}();

bool IsPlain(char c)
{
    return PlainBytes[static_cast<unsigned char>(c)];
}

void AppendEscaped(std::string& out, char16_t unit)
{
    switch (unit) {
    case u'\\': out += "\\\\"; return;
    case u'\b': out += "\\b"; return;
    case u'\t': out += "\\t"; return;
    case u'\n': out += "\\n"; return;
    case u'\f': out += "\\f"; return;
    case u'\r': out += "\\r"; return;
    default: break;
    }
    static constexpr char Digits[] = "0123456789ABCDEF";
    const char escape[] = {
        '\\', 'u', Digits[(unit >> 12) & 0xF], Digits[(unit >> 8) & 0xF], Digits[(unit >> 4) & 0xF], Digits[unit & 0xF]};
    out.append(escape, sizeof escape);
}

template <class Integer>
void AppendInteger(std::string& out, Integer value)
{
    char buffer[16];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr);
}

}

RenderingJson::RenderingJson(Core::Sha256* hasher)
    : hasher_(hasher)
{
    if (hasher_ != nullptr) {
        text_.reserve(HashingCapacity);
    }
}

template <class Row>
void RenderingJson::Object(const Row& row)
{
    text_ += '{';
    RenderingRows::ForEachMember(
        [this](std::string_view name, const auto& value) {
            text_ += name;
            Write(value);
        },
        row);
    text_ += '}';
}

template <class Item>
void RenderingJson::List(const std::vector<Item>& items)
{
    text_ += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text_ += ',';
        }
        Write(items[i]);
        Pace();
    }
    text_ += ']';
}

template <class Item>
void RenderingJson::SharedList(const std::shared_ptr<const std::vector<Item>>& items)
{
    if (items) {
        List(*items);
    } else {
        text_ += "null";
    }
}

void RenderingJson::Pace()
{
    if (hasher_ != nullptr && text_.size() >= FlushSize) {
        Flush();
    }
}

void RenderingJson::Flush()
{
    if (hasher_ != nullptr) {
        hasher_->Update(text_);
        text_.clear();
    }
}

void RenderingJson::Write(const SceneBody& body)
{
    Object(body);
}

void RenderingJson::Write(const TextStyleRow& row)
{
    Object(row);
}

void RenderingJson::Write(const std::vector<TextStyleRow>& rows)
{
    List(rows);
}

void RenderingJson::Write(const ImageRow& row)
{
    Object(row);
}

void RenderingJson::Write(const std::vector<ImageRow>& rows)
{
    List(rows);
}

void RenderingJson::Write(const A4PageBody& body)
{
    Object(body);
}

void RenderingJson::Write(const Tamsel::ScenePath& path)
{
    Object(path);
}

void RenderingJson::Write(const Tamsel::ScenePathList& paths)
{
    SharedList(paths);
}

void RenderingJson::Write(const Tamsel::GlyphRecord& glyph)
{
    Object(glyph);
}

void RenderingJson::Write(const Tamsel::GlyphRecordList& glyphs)
{
    SharedList(glyphs);
}

void RenderingJson::Write(const Tamsel::BarcodeRecord& code)
{
    Object(code);
}

void RenderingJson::Write(const Tamsel::BarcodeRecordList& codes)
{
    SharedList(codes);
}

void RenderingJson::Write(const Tamsel::VectorRect& rect)
{
    Object(rect);
}

void RenderingJson::Write(const Tamsel::VectorRectList& rects)
{
    SharedList(rects);
}

void RenderingJson::Write(const std::vector<std::string>& texts)
{
    List(texts);
}

void RenderingJson::Write(bool value)
{
    text_ += value ? "true" : "false";
}

void RenderingJson::Write(double value)
{
    AppendRoundTripNumber(text_, value);
}

void RenderingJson::Write(float value)
{
    AppendRoundTripNumber(text_, value);
}

void RenderingJson::Write(std::int32_t value)
{
    AppendInteger(text_, value);
}

void RenderingJson::Write(std::uint32_t value)
{
    AppendInteger(text_, value);
}

void RenderingJson::Write(const Tamsel::ScenePathData& data)
{
    if (!data.FromNumbers()) {
        Write(std::string_view(data.Text()));
        return;
    }
    // Nothing in written path data needs escaping. The text is kept: paths that come again from the
    // session's caches are digested again without being written again.
    text_ += '"';
    text_ += data.Text();
    text_ += '"';
}

void RenderingJson::Write(std::string_view text)
{
    text_ += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t plainEnd = static_cast<std::size_t>(
            std::find_if_not(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), IsPlain) - text.begin());
        text_.append(text, at, plainEnd - at);
        at = plainEnd;
        if (at == text.size()) {
            break;
        }
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            AppendEscaped(text_, static_cast<char16_t>(text[at]));
            ++at;
            continue;
        }
        // ASCII bytes never occur inside a UTF-8 sequence, so a run of other bytes decodes alone as
        // it would in place; malformed UTF-8 reads as U+FFFD, as everywhere else in the program.
        const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
        const std::size_t wideEnd = static_cast<std::size_t>(
            std::find_if(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), isAscii) - text.begin());
        for (const char16_t unit : Core::Utf16::ToUtf16(text.substr(at, wideEnd - at))) {
            AppendEscaped(text_, unit);
        }
        at = wideEnd;
    }
    text_ += '"';
}

void RenderingJson::Write(const std::optional<std::string>& text)
{
    if (text) {
        Write(std::string_view(*text));
    } else {
        text_ += "null";
    }
}

}
