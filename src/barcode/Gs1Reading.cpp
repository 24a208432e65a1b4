// Reading GS1 element strings in the bracketed and the raw (group separator) form.
#include "barcode/Gs1ElementStrings.h"

#include "barcode/Gs1Failure.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Orvane::Barcode {

namespace {

using Core::Utf16::ToUtf8;

// Positions, lengths and the value limit count UTF-16 code units.
bool AllAsciiDigits(std::u16string_view text)
{
    return std::ranges::all_of(text, [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// "(01)04600000000008(21)ABC123": each identifier in brackets, its data up to the next "(".
std::vector<Gs1Element> ReadBracketed(std::u16string_view text)
{
    std::vector<Gs1Element> elements;
    // Every pass starts at a "(": the value begins with one and each data run ends before one.
    std::size_t open = 0;
    while (open < text.size()) {
        const std::size_t close = text.find(u')', open + 1);
        if (close == std::u16string_view::npos) {
            FailGs1("Не закрыта скобка идентификатора GS1");
        }
        const std::u16string_view identifier = text.substr(open + 1, close - open - 1);
        const std::string ai = ToUtf8(identifier);
        if (identifier.size() < 2 || identifier.size() > 4 || !AllAsciiDigits(identifier)) {
            FailGs1("Идентификатор GS1 должен состоять из 2–4 цифр: (" + ai + ")");
        }
        Gs1ElementStrings::Known(ai);
        const std::size_t next = std::min(text.find(u'(', close + 1), text.size());
        const std::u16string_view data = text.substr(close + 1, next - close - 1);
        if (data.find(u')') != std::u16string_view::npos) {
            FailGs1("Скобки внутри данных (" + ai +
                    ") нельзя отличить от идентификаторов. Вставьте код целиком из сканера или файла");
        }
        elements.emplace_back(ai, ToUtf8(data));
        open = next;
    }
    return elements;
}

// Raw text is read as its bytes when it is all ASCII, as codes are, and as UTF-16 units otherwise;
// positions and lengths are then the same either way.
std::string Utf8Of(std::string_view ascii)
{
    return std::string(ascii);
}

std::string Utf8Of(std::u16string_view units)
{
    return ToUtf8(units);
}

template <typename Char> bool IsAscii(Char c)
{
    return static_cast<std::make_unsigned_t<Char>>(c) < 0x80;
}

// The shortest identifier of the table that starts at `position`, or null. Identifiers are ASCII
// digits, so a unit outside ASCII ends the search.
template <typename Char>
const Gs1ElementStrings::Rule* IdentifierAt(std::basic_string_view<Char> text, std::size_t position)
{
    char identifier[4];
    for (std::size_t length = 0; length < sizeof identifier && position + length < text.size(); ++length) {
        const Char unit = text[position + length];
        if (!IsAscii(unit)) {
            return nullptr;
        }
        identifier[length] = static_cast<char>(unit);
        if (length == 0) {
            continue;
        }
        if (const auto* rule = Gs1ElementStrings::Find(std::string_view(identifier, length + 1))) {
            return rule;
        }
    }
    return nullptr;
}

template <typename Char> [[noreturn]] void FailNoIdentifier(std::basic_string_view<Char> text, std::size_t position)
{
    std::size_t length = std::min<std::size_t>(4, text.size() - position);
    // Show a character cut at the fourth unit whole rather than as a broken half.
    if constexpr (std::is_same_v<Char, char16_t>) {
        if (position + length < text.size() && IsHighSurrogate(text[position + length - 1])) {
            ++length;
        }
    }
    const std::basic_string_view<Char> found = text.substr(position, length);
    if (std::ranges::all_of(found, [](Char c) { return c >= '0' && c <= '9'; })) {
        FailGs1("Идентификатор GS1, начинающийся с «" + Utf8Of(found) + "», не поддерживается");
    }
    FailGs1("В позиции " + std::to_string(position + 1) + " ожидался идентификатор GS1, найдено «" +
            Gs1ElementStrings::Printable(Utf8Of(found)) + "»");
}

// "]d2<GS>0104600000000008" + "21ABC123<GS>93Ab1c": as scanners and code files give it.
template <typename Char> std::vector<Gs1Element> ReadRaw(std::basic_string_view<Char> text)
{
    const Char gs = Gs1ElementStrings::GroupSeparator;
    constexpr Char symbologyIdentifier[] = {']', 'd', '2'};
    if (text.starts_with(std::basic_string_view<Char>(symbologyIdentifier, 3))) {
        text.remove_prefix(3);
    }
    if (text.starts_with(gs)) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        FailGs1("Пустое содержимое");
    }
    std::vector<Gs1Element> elements;
    // A marking code has up to five elements.
    elements.reserve(5);
    std::size_t position = 0;
    while (position < text.size()) {
        const Gs1ElementStrings::Rule* rule = IdentifierAt(text, position);
        if (rule == nullptr) {
            FailNoIdentifier(text, position);
        }
        position += rule->Ai.size();
        std::basic_string_view<Char> data;
        if (rule->Fixed > 0) {
            const auto fixed = static_cast<std::size_t>(rule->Fixed);
            if (text.size() - position < fixed) {
                FailGs1(rule->Label() + ": нужно ровно " + std::to_string(fixed) + " символов");
            }
            data = text.substr(position, fixed);
            position += fixed;
            if (position < text.size() && text[position] == gs) {
                ++position;
            }
        } else {
            const std::size_t separator = text.find(gs, position);
            if (separator == text.size() - 1) {
                FailGs1("Лишний разделитель GS в конце кода");
            }
            const std::size_t end = std::min(separator, text.size());
            data = text.substr(position, end - position);
            position = end == text.size() ? end : end + 1;
        }
        elements.emplace_back(rule->Ai, Utf8Of(data));
    }
    return elements;
}

}

std::vector<Gs1Element> Gs1ElementStrings::Parse(std::string_view value)
{
    const bool ascii = std::ranges::all_of(value, IsAscii<char>);
    const std::u16string units = ascii ? std::u16string() : Core::Utf16::ToUtf16(value);
    const std::size_t length = ascii ? value.size() : units.size();
    if (length == 0) {
        FailGs1("Пустое содержимое");
    }
    if (length > MaxValueLength) {
        FailGs1("Содержимое GS1 длиннее " + std::to_string(MaxValueLength) + " символов");
    }
    std::vector<Gs1Element> elements;
    if (value.front() == '(') {
        elements = ReadBracketed(ascii ? Core::Utf16::ToUtf16(value) : units);
    } else if (ascii) {
        elements = ReadRaw(value);
    } else {
        elements = ReadRaw(std::u16string_view(units));
    }
    Validate(elements);
    return elements;
}

std::optional<std::string> Gs1ElementStrings::LostSeparatorHint(std::string_view value)
{
    if (value.starts_with('(') || value.find(GroupSeparator) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<Gs1Element> elements = Parse(value);
    const auto serial = std::ranges::find(elements, std::string("21"), &Gs1Element::Ai);
    if (serial == elements.end()) {
        return std::nullopt;
    }
    // A serial number that ends in "91" or "93" plus four characters most likely swallowed
    // the verification key element behind a lost separator. Validated data is ASCII.
    const std::string& data = serial->Data();
    const std::size_t size = data.size();
    if (size >= 7 && data[size - 6] == '9' && (data[size - 5] == '1' || data[size - 5] == '3')) {
        return "Возможно, потерян разделитель GS после (21). Вставьте код заново из файла или со сканера";
    }
    return std::nullopt;
}

}
