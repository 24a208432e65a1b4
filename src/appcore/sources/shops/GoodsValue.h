// A product card's value for a field of the shop table, and the key that makes cards one product.
#pragma once

#include "appcore/integrations/IntegrationProduct.h"

#include <array>
#include <string>
#include <string_view>

namespace Tamsel {

namespace ShopFieldNames {
inline constexpr std::string_view Service = "Площадка";
inline constexpr std::string_view Article = "Артикул";
inline constexpr std::string_view Title = "Название";
inline constexpr std::string_view Size = "Размер";
inline constexpr std::string_view Color = "Цвет";
inline constexpr std::string_view Barcode = "Штрихкод";
// The field list of the integrations window, in its order.
inline constexpr std::array<std::string_view, 6> Base = {Service, Article, Title, Size, Color, Barcode};
}

// Between the article and the size in a product key.
inline constexpr char ShopKeySeparator = '\x1f';

// The card's text for the field (names compared ordinally): the six base fields read the card's
// own members, a blank size or colour falls back to the characteristic of that name, any other name
// is a characteristic ("" when the card has none). The reference lives as long as the card.
const std::string& GoodsValue(const IntegrationProduct& card, std::string_view field);

// Article, U+001F and the card's "Размер" value.
std::string ShopKey(const IntegrationProduct& card);

}
