// Whether a code received for an order of the order station fits the order's product and group.
#include "appcore/codes/HonestCodeRules.h"

#include "barcode/Gs1ElementStrings.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>
#include <optional>
#include <vector>

namespace Tamsel {

namespace {

using Orvane::Barcode::Gs1Element;
using Orvane::Barcode::Gs1ElementStrings;

constexpr std::string_view CheckedByShortPart[] = {"01", "21", "93"};
constexpr std::string_view CheckedByCryptoTail[] = {"01", "21", "91", "92"};

// The code structure a product group's orders must arrive in.
struct GroupStructure {
    std::string_view Group;
    std::size_t SerialLength;
    std::span<const std::string_view> Ais;
    // Length of (92); none for codes checked by (93).
    std::optional<std::size_t> CryptoLength;
};

constexpr GroupStructure GroupStructures[] = {
    {"water", 13, CheckedByShortPart, std::nullopt},
    {"shoes", 13, CheckedByCryptoTail, 88},
    {"lp", 13, CheckedByCryptoTail, 44},
};

bool Matches(const std::vector<Gs1Element>& elements, const GroupStructure& structure)
{
    if (!std::ranges::equal(structure.Ais, elements, {}, {}, &Gs1Element::Ai)) {
        return false;
    }
    // The order above puts the serial second and (92), when there is one, last.
    if (elements[1].Data().size() != structure.SerialLength) {
        return false;
    }
    return !structure.CryptoLength || elements.back().Data().size() == *structure.CryptoLength;
}

}

std::optional<std::string> HonestCodeRules::OrderProblem(const Code& code, std::string_view orderGtin,
    std::string_view productGroup)
{
    const std::string wrongStructure = "Структура кода не соответствует товарной группе заказа";
    if (code.Gtin != orderGtin) {
        return "GTIN кода отличается от товара заказа";
    }
    if (Orvane::Core::Utf16::Length(code.Text) == PackLength) {
        return wrongStructure;
    }
    const std::vector<Gs1Element> elements = Gs1ElementStrings::Parse(code.Text);
    const auto* structure = std::ranges::find(GroupStructures, productGroup, &GroupStructure::Group);
    if (structure != std::end(GroupStructures) && !Matches(elements, *structure)) {
        return wrongStructure;
    }
    return std::nullopt;
}

}
