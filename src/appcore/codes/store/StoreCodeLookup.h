// The entry of a code text, found as the store finds it: the product of its key's GTIN, the entry
// under its key, and the same text there.
#pragma once

#include "appcore/codes/store/StoreRecords.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Tamsel {

// Over a content read for change (entries found may be changed) or a query's content.
template <typename Content> class StoreCodeLookup {
public:
    // Indexes the products by GTIN once; the content must keep its products while the lookup lives.
    explicit StoreCodeLookup(Content& content) : content_(content)
    {
        products_.reserve(content.Products.size());
        for (std::size_t i = 0; i < content.Products.size(); ++i) {
            products_.emplace(content.Products[i].Gtin, i);
        }
    }

    using EntryPointer = decltype(std::declval<Content&>().Products[0].Codes.Find(std::string_view()));

    // The entry with its store key.
    struct Found {
        std::string Key;
        EntryPointer Entry = nullptr;
    };

    // No entry when the text has no store key of 16 characters or more, its product or entry is
    // missing, or the entry holds another text.
    Found Locate(std::string_view code) const
    {
        constexpr std::size_t GtinLength = 14;
        constexpr std::size_t KeyMinimum = 16;
        std::string key = HonestCodeStore::StoredKey(code);
        if (key.size() < KeyMinimum) {
            return {};
        }
        const auto product = products_.find(std::string_view(key).substr(0, GtinLength));
        if (product == products_.end()) {
            return {};
        }
        auto* entry = content_.Products[product->second].Codes.Find(key);
        if (entry == nullptr || entry->Code != code) {
            return {};
        }
        return {std::move(key), entry};
    }

    EntryPointer Find(std::string_view code) const { return Locate(code).Entry; }

private:
    Content& content_;
    std::unordered_map<std::string_view, std::size_t> products_;
};

}
