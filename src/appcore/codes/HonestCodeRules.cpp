// Parsing of marking codes: unit codes on the GS1 parser with the marking system's structure, and pack codes.
#include "appcore/codes/HonestCodeRules.h"

#include "barcode/Gs1ElementStrings.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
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

const Gs1Element* FirstOf(const std::vector<Gs1Element>& elements, std::string_view ai)
{
    const auto found = std::ranges::find_if(elements, [ai](const Gs1Element& element) { return element.Ai() == ai; });
    return found == elements.end() ? nullptr : &*found;
}

// The first white space as the offset of the characters before it, in UTF-16 units.
std::optional<std::size_t> FirstWhiteSpace(std::string_view text)
{
    const std::u16string units = Orvane::Core::Utf16::ToUtf16(text);
    const auto found = std::ranges::find_if(units, WhiteSpaceText::IsWhiteSpace);
    if (found == units.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - units.begin());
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

std::optional<std::string> CheckPartProblem(const std::vector<Gs1Element>& elements)
{
    const Gs1Element* key = FirstOf(elements, "91");
    const Gs1Element* crypto = FirstOf(elements, "92");
    const Gs1Element* check = FirstOf(elements, "93");
    if (check == nullptr) {
        if (key == nullptr || crypto == nullptr) {
            return "нет проверочной части: нужна (93) или (91) вместе с (92)";
        }
        if (key->Data().size() != 4) {
            return "часть (91) должна быть из 4 символов, сейчас " + std::to_string(key->Data().size());
        }
        if (crypto->Data().size() != 44 && crypto->Data().size() != 88) {
            return "часть (92) должна быть из 44 или 88 символов, сейчас " + std::to_string(crypto->Data().size());
        }
        return std::nullopt;
    }
    if (key != nullptr || crypto != nullptr) {
        return "в коде сразу две проверочные части: (93) и (91)/(92)";
    }
    if (check->Data().size() != 4) {
        return "проверочная часть (93) должна быть из 4 символов, сейчас " + std::to_string(check->Data().size());
    }
    return std::nullopt;
}

// The order the marking system prints its parts in; the GS1 parser has already refused an AI given twice.
bool InMarkingOrder(const std::vector<Gs1Element>& elements)
{
    const auto ais = [&elements](std::initializer_list<std::string_view> expected, std::size_t from) {
        return std::ranges::equal(expected, std::span(elements).subspan(from), {}, {}, &Gs1Element::Ai);
    };
    if (elements.size() < 2 || elements[1].Ai() != "21") {
        return false;
    }
    if (FirstOf(elements, "92") != nullptr) {
        return ais({"91", "92"}, elements.size() - 2);
    }
    // The check part is (93).
    if (std::ranges::none_of(elements, [](const Gs1Element& element) { return IsNetWeight(element.Ai()); })) {
        return elements.back().Ai() == "93";
    }
    // Weighed goods: the weight follows the check part, after a serial of 6.
    return ais({"01", "21", "93", "3103"}, 0) && elements[1].Data().size() == 6;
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
    if (trailingSeparator) {
        // Only the long crypto tail of a 13-character serial is written with a GS after it.
        const Gs1Element* serial = FirstOf(elements, "21");
        const bool longTail = elements.back().Ai() == "92" && elements.back().Data().size() == 88;
        if (!longTail || serial == nullptr || serial->Data().size() != 13) {
            return HonestCodeRules::Parsed::Refused("Лишний разделитель GS в конце кода");
        }
    }
    if (elements.front().Ai() != "01") {
        return HonestCodeRules::Parsed::Refused("код должен начинаться с номера товара (01)");
    }
    const Gs1Element* serial = FirstOf(elements, "21");
    if (serial == nullptr) {
        return HonestCodeRules::Parsed::Refused("нет серийного номера (21)");
    }
    if (!AllowedSerialLength(serial->Data().size())) {
        if (auto lost = LostSeparator(serial->Data())) {
            return HonestCodeRules::Parsed::Refused(std::move(*lost));
        }
        return HonestCodeRules::Parsed::Refused("серийный номер из " + std::to_string(serial->Data().size()) +
                                                " символов не подходит ни одной товарной группе");
    }
    const auto extra = std::ranges::find_if_not(elements, AllowedInUnitCode, &Gs1Element::Ai);
    if (extra != elements.end()) {
        return HonestCodeRules::Parsed::Refused("лишняя часть (" + extra->Ai() + ") в коде маркировки");
    }
    if (auto problem = CheckPartProblem(elements)) {
        return HonestCodeRules::Parsed::Refused(std::move(*problem));
    }
    if (!stored && !InMarkingOrder(elements)) {
        return HonestCodeRules::Parsed::Refused("Неверный порядок частей кода маркировки");
    }
    return HonestCodeRules::Code{Gs1ElementStrings::Message(elements), elements.front().Data(), serial->Data()};
}

}

bool HonestCodeRules::IsPack(std::string_view text)
{
    return text.find(Gs) == std::string_view::npos && Orvane::Core::Utf16::Length(text) == PackLength;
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
