// Product cards for the shop goods tests, written as one line each.
#pragma once

#include "appcore/integrations/IntegrationProduct.h"

#include <optional>
#include <string>
#include <vector>

namespace ShopCards {

inline Tamsel::IntegrationProduct Card(std::string article, std::string size, std::string barcode,
    std::optional<Tamsel::IntegrationProduct::Characteristics> properties = std::nullopt, std::string title = "Товар")
{
    Tamsel::IntegrationProduct card;
    card.Service = "Ozon";
    card.Article = std::move(article);
    card.Title = std::move(title);
    card.Size = std::move(size);
    card.Barcode = std::move(barcode);
    card.Properties = std::move(properties);
    return card;
}

// The product key of an article and a size.
inline std::string Key(const std::string& article, const std::string& size)
{
    return article + '\x1f' + size;
}

}
