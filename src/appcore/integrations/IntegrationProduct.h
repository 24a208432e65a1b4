// One product card as a marketplace connector delivers it: a product with several sizes or
// barcodes arrives as several cards, one per size and barcode.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Tamsel {

struct IntegrationProduct {
    using Characteristics = std::map<std::string, std::string, std::less<>>;

    // The marketplace's name. Every text is "" rather than none when the service gives nothing.
    std::string Service;
    std::string Article;
    std::string Title;
    std::string Size;
    std::string Color;
    std::string Barcode;
    // Characteristic name to its value; none when the service gives no characteristics.
    std::optional<Characteristics> Properties;

    // Properties, or an empty map.
    const Characteristics& All() const noexcept;

    friend bool operator==(const IntegrationProduct&, const IntegrationProduct&) = default;
};

}
