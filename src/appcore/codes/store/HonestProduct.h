// One line of the store's product list: a product's codes of the chosen organisation in one stock.
#pragma once

#include <string>

namespace Tamsel {

struct HonestProduct {
    static constexpr const char* RemarkSuffix = " · перемаркировка";

    std::string Gtin;
    // With RemarkSuffix for the stock of re-marking codes.
    std::string Name;
    int Loaded = 0;
    // Of the loaded ones: available, printed, reserved for a print job or an export.
    int Free = 0;
    int Printed = 0;
    int Reserved = 0;
    // The stock of codes for re-labelling goods already in circulation.
    bool Remark = false;

    bool operator==(const HonestProduct&) const = default;
};

}
