// Parsing of marking codes: unit codes on the GS1 parser with the marking system's structure, and pack codes.
#include "appcore/codes/HonestCodeRules.h"

#include "barcode/Gs1ElementStrings.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {

namespace {

using Orvane::Barcode::Gs1Element;
using Orvane::Barcode::Gs1ElementStrings;

constexpr char Gs = Gs1ElementStrings::GroupSeparator;
constexpr std::string_view SymbologyIdentifier = "]d2";
// Below this a text cannot hold (01), (21) and (93); above it a text without GS lost its separators.
constexpr std::size_t ShortestUnitCode = 31;
constexpr std::string_view Gs1ErrorPrefix = "BARCODE_ENCODING: ";

bool IsNetWeight(std::string_view ai)
{
    return ai.size() == 4 && ai.starts_with("310");
}

bool AllowedInUnitCode(std::string_view ai)
{
    return ai == "01" || ai == "21" || ai == "91" || ai == "92" || ai == "93" || ai == "8005" || IsNetWeight(ai);
}

bool AllowedSerialLength(std::size_t length)
{
    return length == 6 || length == 7 || length == 13 || length == 20;
}

// The elements the checks look at, the first of each identifier, found in one pass.
struct MarkingParts {
    const Gs1Element* serial = nullptr;
    // The check parts: (91) verification key and (92) crypto tail together, or (93) alone.
    const Gs1Element* key = nullptr;
    const Gs1Element* crypto = nullptr;
    const Gs1Element* check = nullptr;
    bool netWeight = false;
};

MarkingParts PartsOf(const std::vector<Gs1Element>& elements)
{
    MarkingParts parts;
    for (const Gs1Element& element : elements) {
        const std::string& ai = element.Ai();
        const Gs1Element** slot = ai == "21"   ? &parts.serial
                                  : ai == "91" ? &parts.key
                                  : ai == "92" ? &parts.crypto
                                  : ai == "93" ? &parts.check
                                               : nullptr;
        if (slot != nullptr && *slot == nullptr) {
            *slot = &element;
        }
        parts.netWeight = parts.netWeight || IsNetWeight(ai);
    }
    return parts;
}

// The first white space as the offset of the characters before it, in UTF-16 units. ASCII, all that
// codes hold, is judged byte by byte from a table, without a copy.
std::optional<std::size_t> FirstWhiteSpace(std::string_view text)
{
    static const std::array<bool, 0x80> asciiWhiteSpace = [] {
        std::array<bool, 0x80> table{};
        for (char16_t c = 0; c < table.size(); ++c) {
            table[c] = WhiteSpaceText::IsWhiteSpace(c);
        }
        return table;
    }();
    std::size_t at = 0;
    for (; at < text.size() && static_cast<unsigned char>(text[at]) < 0x80; ++at) {
        if (asciiWhiteSpace[static_cast<unsigned char>(text[at])]) {
            return at;
        }
    }
    if (at == text.size()) {
        return std::nullopt;
    }
    const std::u16string units = Orvane::Core::Utf16::ToUtf16(text);
    const std::size_t found = std::ranges::find_if(units, WhiteSpaceText::IsWhiteSpace) - units.begin();
    return found == units.size() ? std::nullopt : std::optional<std::size_t>(found);
}

std::string LengthText(std::size_t length)
{
    return std::to_string(length) + " символов";
}

// The reason for a text the GS1 parser refused; `text` still holds a trailing GS.
std::string Gs1Refusal(std::string_view text, const TamselError& failure)
{
    const std::size_t length = Orvane::Core::Utf16::Length(text);
    if (text.find(Gs) == std::string_view::npos && length > ShortestUnitCode) {
        return "нет разделителя GS между частями кода";
    }
    if (length < ShortestUnitCode) {
        return "слишком короткий код (" + LengthText(length) + ")";
    }
    std::string_view message = failure.what();
    if (message.starts_with(Gs1ErrorPrefix)) {
        message.remove_prefix(Gs1ErrorPrefix.size());
    }
    return std::string(message);
}

// A serial that swallowed the check part behind a lost separator: "91" or "93" and four characters
// at its end, and what is left a serial of an allowed length. Validated data is ASCII.
std::optional<std::string> LostSeparator(const std::string& serial)
{
    constexpr std::size_t tail = 6;
    const std::size_t length = serial.size();
    if (length <= tail || !AllowedSerialLength(length - tail)) {
        return std::nullopt;
    }
    const std::size_t cut = length - tail;
    if (serial[cut] != '9' || (serial[cut + 1] != '1' && serial[cut + 1] != '3')) {
        return std::nullopt;
    }
    return "потерян разделитель GS после серийного номера: (21) " + serial.substr(0, cut) + " и (" +
           serial.substr(cut, 2) + ") " + serial.substr(cut + 2);
}

std::optional<std::string> CheckPartProblem(const MarkingParts& parts)
{
    if (parts.check == nullptr) {
        if (parts.key == nullptr || parts.crypto == nullptr) {
            return "нет проверочной части: нужна (93) или (91) вместе с (92)";
        }
        if (parts.key->Data().size() != 4) {
            return "часть (91) должна быть из 4 символов, сейчас " + std::to_string(parts.key->Data().size());
        }
        const std::size_t crypto = parts.crypto->Data().size();
        if (crypto != 44 && crypto != 88) {
            return "часть (92) должна быть из 44 или 88 символов, сейчас " + std::to_string(crypto);
        }
        return std::nullopt;
    }
    if (parts.key != nullptr || parts.crypto != nullptr) {
        return "в коде сразу две проверочные части: (93) и (91)/(92)";
    }
    if (parts.check->Data().size() != 4) {
        return "проверочная часть (93) должна быть из 4 символов, сейчас " + std::to_string(parts.check->Data().size());
    }
    return std::nullopt;
}

// The order the marking system prints its parts in; the GS1 parser has already refused an AI given twice.
bool InMarkingOrder(const std::vector<Gs1Element>& elements, const MarkingParts& parts)
{
    const auto ais = [&elements](std::initializer_list<std::string_view> expected, std::size_t from) {
        return std::ranges::equal(expected, std::span(elements).subspan(from), {}, {}, &Gs1Element::Ai);
    };
    if (elements.size() < 2 || elements[1].Ai() != "21") {
        return false;
    }
    if (parts.crypto != nullptr) {
        return ais({"91", "92"}, elements.size() - 2);
    }
    // The check part is (93).
    if (!parts.netWeight) {
        return elements.back().Ai() == "93";
    }
    // Weighed goods: the weight follows the check part, after a serial of 6.
    return ais({"01", "21", "93", "3103"}, 0) && parts.serial->Data().size() == 6;
}

HonestCodeRules::Parsed Unit(std::string_view text, bool stored)
{
    std::string_view elementString = text;
    const bool trailingSeparator = text.ends_with(Gs);
    if (trailingSeparator) {
        elementString.remove_suffix(1);
    }
    std::vector<Gs1Element> elements;
    try {
        elements = Gs1ElementStrings::Parse(elementString);
    } catch (const TamselError& failure) {
        return HonestCodeRules::Parsed::Refused(Gs1Refusal(text, failure));
    }
    const MarkingParts parts = PartsOf(elements);
    if (trailingSeparator) {
        // Only the long crypto tail of a 13-character serial is written with a GS after it.
        const bool longTail = elements.back().Ai() == "92" && elements.back().Data().size() == 88;
        if (!longTail || parts.serial == nullptr || parts.serial->Data().size() != 13) {
            return HonestCodeRules::Parsed::Refused("Лишний разделитель GS в конце кода");
        }
    }
    if (elements.front().Ai() != "01") {
        return HonestCodeRules::Parsed::Refused("код должен начинаться с номера товара (01)");
    }
    if (parts.serial == nullptr) {
        return HonestCodeRules::Parsed::Refused("нет серийного номера (21)");
    }
    const std::string& serial = parts.serial->Data();
    if (!AllowedSerialLength(serial.size())) {
        if (auto lost = LostSeparator(serial)) {
            return HonestCodeRules::Parsed::Refused(std::move(*lost));
        }
        return HonestCodeRules::Parsed::Refused("серийный номер из " + std::to_string(serial.size()) +
                                                " символов не подходит ни одной товарной группе");
    }
    const auto extra = std::ranges::find_if_not(elements, AllowedInUnitCode, &Gs1Element::Ai);
    if (extra != elements.end()) {
        return HonestCodeRules::Parsed::Refused("лишняя часть (" + extra->Ai() + ") в коде маркировки");
    }
    if (auto problem = CheckPartProblem(parts)) {
        return HonestCodeRules::Parsed::Refused(std::move(*problem));
    }
    if (!stored && !InMarkingOrder(elements, parts)) {
        return HonestCodeRules::Parsed::Refused("Неверный порядок частей кода маркировки");
    }
    return HonestCodeRules::Code{Gs1ElementStrings::Message(elements), elements.front().Data(), serial};
}

}

bool HonestCodeRules::IsPack(std::string_view text)
{
    // A character takes one to three bytes a unit (four bytes make two units), so most texts are told
    // by their bytes alone.
    if (text.size() < PackLength || text.size() > 3 * PackLength) {
        return false;
    }
    return Orvane::Core::Utf16::Length(text) == PackLength && text.find(Gs) == std::string_view::npos;
}

HonestCodeRules::Parsed HonestCodeRules::Parse(std::string_view text, bool stored)
{
    if (text.empty()) {
        return Parsed::Refused("пустая строка");
    }
    // Counted before anything reads further, so a line of megabytes costs one pass.
    const std::size_t length = Orvane::Core::Utf16::Length(text);
    if (length > MaxLength) {
        return Parsed::Refused("слишком длинная строка (" + LengthText(length) + ")");
    }
    if (const auto space = FirstWhiteSpace(text)) {
        if (*space > 0 && Parse(Orvane::Core::Utf16::Prefix(text, *space), false).Ok()) {
            return Parsed::Refused("лишние символы после кода");
        }
        return Parsed::Refused("пробел внутри кода");
    }
    if (text.starts_with(SymbologyIdentifier)) {
        text.remove_prefix(SymbologyIdentifier.size());
    }
    if (IsPack(text)) {
        return Pack(text);
    }
    return Unit(text, stored);
}

HonestCodeRules::Parsed HonestCodeRules::Pack(std::string_view text)
{
    constexpr std::size_t gtinLength = 14;
    constexpr std::size_t serialLength = 7;
    // Only ASCII passes the checks below, so bytes and characters agree from here on.
    const std::u16string units = Orvane::Core::Utf16::ToUtf16(text);
    const std::u16string_view gtin = std::u16string_view(units).substr(0, gtinLength);
    if (!std::ranges::all_of(gtin, [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        return Parsed::Refused("код пачки должен начинаться с 14 цифр номера товара");
    }
    if (!Gs1ElementStrings::CheckDigitValid(text.substr(0, gtinLength))) {
        return Parsed::Refused("неверная контрольная цифра номера товара");
    }
    if (!std::ranges::all_of(std::u16string_view(units).substr(gtinLength), Gs1ElementStrings::Cset82)) {
        return Parsed::Refused("недопустимый символ в коде пачки");
    }
    return Code{std::string(text), std::string(text.substr(0, gtinLength)),
        std::string(text.substr(gtinLength, serialLength))};
}

}
