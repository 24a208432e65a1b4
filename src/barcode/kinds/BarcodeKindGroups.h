// How the kind picker groups and explains the barcode kinds.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace Tamsel {

struct BarcodeKindGroup {
    std::string_view Title;
    std::vector<std::string_view> Kinds;
};

// Static; the tables and the built list are made once, on first use.
class BarcodeKindGroups {
public:
    // The four fixed groups, each with its kinds in picker order.
    static std::span<const BarcodeKindGroup> Groups();

    // The five groups of the picker: the fixed groups restricted to the document's kinds, then
    // "Дополнительные" with every other kind (appended even when empty).
    static const std::vector<BarcodeKindGroup>& Build();

    // The one-line hint shown beside the kind; empty for a kind without one.
    static std::string_view Hint(std::string_view kind);
};

}
