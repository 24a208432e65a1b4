// Field values and product keys of shop goods.
#include "appcore/sources/shops/GoodsValue.h"

#include "core/text/WhiteSpaceText.h"

namespace Tamsel {

namespace {

// Resolves a field name to a reference into the card, falling back to the characteristics for
// names outside the base six and for a blank size or colour. ShopKey builds on the same lookup, so
// the key and the shown size agree.
const std::string& Characteristic(const IntegrationProduct& card, std::string_view name)
{
    // Static because a reference is returned: a local empty string would be gone by the time the
    // caller reads it.
    static const std::string none;
    const IntegrationProduct::Characteristics& all = card.All();
    const auto found = all.find(name);
    return found == all.end() ? none : found->second;
}

const std::string& OwnOrCharacteristic(const IntegrationProduct& card, const std::string& own, std::string_view name)
{
    // Trimming only tests for blankness; a filled value is returned with its spaces.
    return WhiteSpaceText::Trim(own).empty() ? Characteristic(card, name) : own;
}

}

const std::string& GoodsValue(const IntegrationProduct& card, std::string_view field)
{
    if (field == ShopFieldNames::Service) {
        return card.Service;
    }
    if (field == ShopFieldNames::Article) {
        return card.Article;
    }
    if (field == ShopFieldNames::Title) {
        return card.Title;
    }
    if (field == ShopFieldNames::Size) {
        return OwnOrCharacteristic(card, card.Size, field);
    }
    if (field == ShopFieldNames::Color) {
        return OwnOrCharacteristic(card, card.Color, field);
    }
    if (field == ShopFieldNames::Barcode) {
        return card.Barcode;
    }
    return Characteristic(card, field);
}

std::string ShopKey(const IntegrationProduct& card)
{
    // Read through GoodsValue rather than card.Size, so a card with a blank size and the
    // characteristic "M" gets the same key as a card of that article whose own size is "M".
    const std::string& size = GoodsValue(card, ShopFieldNames::Size);
    std::string key;
    key.reserve(card.Article.size() + 1 + size.size());
    key += card.Article;
    key += ShopKeySeparator;
    key += size;
    return key;
}

}
