// The shop of the shop benchmarks: 10,000 cards of 4,000 products, half with one card and half with
// four sizes' barcodes (one beginning with 46, three with 20), twelve characteristics each.
#pragma once

#include "appcore/integrations/IntegrationProduct.h"

#include <string>
#include <vector>

// Builds the cards in nested loops over products and their cards on the first call, then hands
// every caller a reference to the same constant vector, which lives until the program ends.
inline const std::vector<Tamsel::IntegrationProduct>& ShopBenchCards()
{
    static const std::vector<Tamsel::IntegrationProduct> cards = [] {
        std::vector<Tamsel::IntegrationProduct> made;
        // 2,000 even products give one card and 2,000 odd ones four, 10,000 together, so the
        // vector never reallocates while filling.
        made.reserve(10'000);
        for (int product = 0; product < 4'000; ++product) {
            const int count = product % 2 == 0 ? 1 : 4;
            for (int card = 0; card < count; ++card) {
                Tamsel::IntegrationProduct one;
                one.Service = "Ozon";
                one.Article = "ART-" + std::to_string(100'000 + product);
                one.Title = "Футболка хлопковая с круглым вырезом, модель " + std::to_string(product);
                one.Size = product % 3 == 0 ? "" : "M";
                one.Color = "синий";
                // Since card stays below 4, product * 4 + card never repeats: product 3, card 2
                // gives 14, hence 2010000000014, thirteen digits.
                one.Barcode = (card == 0 ? "46" : "20") + std::to_string(10'000'000'000 + product * 4 + card);
                Tamsel::IntegrationProduct::Characteristics properties;
                for (int i = 0; i < 12; ++i) {
                    properties.emplace("Характеристика " + std::to_string(i), "значение " + std::to_string((product + i) % 50));
                }
                // Added to the twelve numbered entries, with L whatever one.Size holds.
                properties.emplace("Размер", "L");
                properties.emplace("rich-content-json", "{\"content\": []}");
                one.Properties = std::move(properties);
                made.push_back(std::move(one));
            }
        }
        return made;
    }();
    return cards;
}
