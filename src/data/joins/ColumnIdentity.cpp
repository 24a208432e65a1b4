// What a column holds, told from its header alone, and the normal form of a product-card header.
#include "data/joins/ColumnIdentity.h"

#include "core/text/InvariantCase.h"
#include "core/text/WhiteSpaceText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Tamsel::Joins {
namespace {

// Turns a column header into a role by looking it up whole in a fixed table of English and Russian
// aliases, and separately reduces a header to its letters and decimal digits. The lookup trims and
// lower-cases the header first, so case and surrounding blanks do not matter, while a header that
// merely contains an alias has no role. The reduced form does not consult the table: it tells
// apart columns that share the card role but carry different kinds of identifier.
const std::unordered_map<std::string, ColumnRole>& Aliases()
{
    // Built on the first call and shared by later ones. Keys must be lower-case and without
    // surrounding blanks, because a header is trimmed and lowered before the lookup: a key with a
    // capital letter would never be found.
    static const std::unordered_map<std::string, ColumnRole> aliases = {
        {"sku", ColumnRole::Sku}, {"article", ColumnRole::Sku}, {"артикул", ColumnRole::Sku},
        {"offer_id", ColumnRole::Sku},
        {"card", ColumnRole::Card}, {"nmid", ColumnRole::Card}, {"nm_id", ColumnRole::Card},
        {"card id", ColumnRole::Card}, {"card_id", ColumnRole::Card}, {"card code", ColumnRole::Card},
        {"product id", ColumnRole::Card}, {"product_id", ColumnRole::Card}, {"product code", ColumnRole::Card},
        {"id товара", ColumnRole::Card}, {"код товара", ColumnRole::Card}, {"код карточки", ColumnRole::Card},
        {"name", ColumnRole::Name}, {"product", ColumnRole::Name}, {"product name", ColumnRole::Name},
        {"товар", ColumnRole::Name}, {"название", ColumnRole::Name}, {"наименование", ColumnRole::Name},
        {"название товара", ColumnRole::Name}, {"наименование товара", ColumnRole::Name},
        {"size", ColumnRole::Size}, {"размер", ColumnRole::Size},
        {"color", ColumnRole::Color}, {"colour", ColumnRole::Color}, {"цвет", ColumnRole::Color},
        {"barcode", ColumnRole::Barcode}, {"штрихкод", ColumnRole::Barcode},
        {"supplier", ColumnRole::Supplier}, {"supplierid", ColumnRole::Supplier}, {"supplier_id", ColumnRole::Supplier},
        {"поставщик", ColumnRole::Supplier}, {"код поставщика", ColumnRole::Supplier},
        {"marketplace", ColumnRole::Marketplace}, {"маркетплейс", ColumnRole::Marketplace},
        {"площадка", ColumnRole::Marketplace},
    };
    return aliases;
}

}

ColumnRole ColumnIdentity(std::string_view header)
{
    // For example, " Nm_ID " becomes "nm_id" and gives Card.
    const auto found = Aliases().find(Orvane::Core::InvariantCase::Lower(WhiteSpaceText::Trim(header)));
    return found == Aliases().end() ? ColumnRole::None : found->second;
}

std::string CardHeader(std::string_view header)
{
    std::string kept;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(header.data());
    const auto length = static_cast<std::int32_t>(header.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 rune = 0;
        // Moves offset past one whole UTF-8 character, so the bytes from start to offset are that
        // character and can be copied unchanged.
        U8_NEXT(bytes, offset, length, rune);
        // A malformed sequence gives a negative rune; its category of 0 passes no mask, so its
        // bytes are dropped. "card id" and "card_id" both end as "CARDID", while "card code" ends
        // as "CARDCODE".
        const auto category = rune < 0 ? 0 : U_GET_GC_MASK(rune);
        if ((category & (U_GC_L_MASK | U_GC_ND_MASK)) != 0) {
            kept.append(header.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
        }
    }
    return Orvane::Core::InvariantCase::Upper(kept);
}

}
