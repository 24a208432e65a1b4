// The store's answers about products and their codes, always for the organisation chosen now, and
// the two small changes beside them: the organisation and a product's name.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/HonestCodeRules.h"
#include "appcore/codes/store/StoreProductLookup.h"
#include "appcore/codes/store/StoreRecords.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"
#include "platform/IoError.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

namespace Tamsel {

namespace {

constexpr std::size_t NameLimit = 120;

// Answers on one content, kept while that content is the one the store's reads hand out: a cached
// content never changes, and counting 500,000 codes anew for every look at the list would take
// tens of milliseconds. Used only inside the store monitor.
struct QueryMemo {
    std::weak_ptr<const HonestCodeStore::Data> content;
    std::optional<std::vector<HonestProduct>> products;
    std::map<std::pair<std::string, bool>, std::shared_ptr<const std::vector<std::string>>, std::less<>> freeCodes;
};

QueryMemo& MemoFor(const std::shared_ptr<const HonestCodeStore::Data>& content)
{
    static QueryMemo memo;
    if (memo.content.lock() != content) {
        memo = {};
        memo.content = content;
    }
    return memo;
}

std::vector<HonestProduct> CountProducts(const HonestCodeStore::Data& content)
{
    const bool pooled = content.Pooled();
    std::vector<HonestProduct> lines;
    for (const HonestCodeStore::Product& product : content.Products) {
        // At most two stocks per product, in the order of their first code.
        HonestProduct stocks[2];
        int order[2] = {-1, -1};
        int count = 0;
        for (const auto& [key, entry] : product.Codes) {
            if (entry.Owner != content.Organisation) {
                continue;
            }
            const int stock = entry.Remark ? 1 : 0;
            if (order[stock] < 0) {
                order[stock] = count++;
            }
            HonestProduct& line = stocks[stock];
            ++line.Loaded;
            line.Free += entry.Available(pooled) ? 1 : 0;
            line.Printed += entry.State == "printed" ? 1 : 0;
            line.Reserved += entry.State == "reserved" ? 1 : 0;
        }
        for (int position = 0; position < count; ++position) {
            const int stock = order[0] == position ? 0 : 1;
            HonestProduct line = stocks[stock];
            line.Gtin = product.Gtin;
            line.Remark = stock == 1;
            line.Name = line.Remark ? product.Name + HonestProduct::RemarkSuffix : product.Name;
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

}

std::string HonestCodeStore::Organisation() const
{
    return WithLock([this] { return ReadQuery()->Organisation; });
}

void HonestCodeStore::SelectOrganisation(std::string_view organisation) const
{
    WithLock([&] {
        const auto content = ReadForChange();
        if (content->Organisation != organisation) {
            content->Organisation = std::string(organisation);
            Write(content, false);
        }
    });
}

std::vector<std::pair<std::string_view, const HonestCodeStore::Entry*>> HonestCodeStore::SelectedCodes(
    const Data& content, std::string_view gtin, bool remark)
{
    std::vector<std::pair<std::string_view, const Entry*>> selected;
    if (const Product* product = StoreProductLookup::First(content, gtin)) {
        for (const auto& [key, entry] : product->Codes) {
            if (entry.Owner == content.Organisation && entry.Remark == remark) {
                selected.emplace_back(key, &entry);
            }
        }
    }
    return selected;
}

std::set<std::string, std::less<>> HonestCodeStore::FreeKeys(std::string_view gtin, bool remark) const
{
    return WithLock([&] {
        const auto content = ReadQuery();
        std::set<std::string, std::less<>> keys;
        for (const auto& [key, entry] : SelectedCodes(*content, gtin, remark)) {
            if (entry->Available(content->Pooled())) {
                keys.emplace(key);
            }
        }
        return keys;
    });
}

int HonestCodeStore::CountFree(std::string_view gtin, bool remark, std::span<const std::string> keys) const
{
    const std::vector<bool> free = FreeAmong(gtin, remark, keys);
    return static_cast<int>(std::count(free.begin(), free.end(), true));
}

std::vector<bool> HonestCodeStore::FreeAmong(std::string_view gtin, bool remark, std::span<const std::string> keys) const
{
    return WithLock([&] {
        const auto content = ReadQuery();
        std::vector<bool> free(keys.size(), false);
        const Product* product = StoreProductLookup::First(*content, gtin);
        if (product == nullptr) {
            return free;
        }
        const bool pooled = content->Pooled();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const Entry* entry = product->Codes.Find(keys[i]);
            free[i] = entry != nullptr && entry->Owner == content->Organisation && entry->Remark == remark && entry->Available(pooled);
        }
        return free;
    });
}

std::map<std::pair<std::string, bool>, std::int64_t, std::less<>> HonestCodeStore::FreeCounts() const
{
    return WithLock([this] {
        const auto content = ReadQuery();
        const bool pooled = content->Pooled();
        std::map<std::pair<std::string, bool>, std::int64_t, std::less<>> counts;
        std::set<std::string_view> seen;
        for (const Product& product : content->Products) {
            // A later product of the same GTIN is never asked for its codes.
            if (!seen.insert(product.Gtin).second) {
                continue;
            }
            std::int64_t& ordinary = counts[{product.Gtin, false}];
            std::int64_t& remarked = counts[{product.Gtin, true}];
            for (const auto& [key, entry] : product.Codes) {
                if (entry.Owner == content->Organisation && entry.Available(pooled)) {
                    ++(entry.Remark ? remarked : ordinary);
                }
            }
        }
        return counts;
    });
}

std::shared_ptr<const std::vector<std::string>> HonestCodeStore::FreeCodes(std::string_view gtin, bool remark) const
{
    return WithLock([&] {
        const auto content = ReadQuery();
        QueryMemo& memo = MemoFor(content);
        auto& codes = memo.freeCodes[{std::string(gtin), remark}];
        if (!codes) {
            const bool pooled = content->Pooled();
            auto list = std::make_shared<std::vector<std::string>>();
            for (const auto& [key, entry] : SelectedCodes(*content, gtin, remark)) {
                if (entry->Available(pooled)) {
                    list->push_back(entry->Code);
                }
            }
            codes = std::move(list);
        }
        return codes;
    });
}

std::map<std::string, std::vector<std::string>, std::less<>> HonestCodeStore::KeysByProduct() const
{
    return KeysOutside({});
}

std::map<std::string, std::vector<std::string>, std::less<>> HonestCodeStore::KeysOutside(
    const std::vector<HonestFile>& files) const
{
    return WithLock([&] {
        const auto content = ReadQuery();
        const std::vector<Product>& products = content->Products;
        // Each listed key is marked in the product of its file's GTIN through that product's own
        // index; a key found nowhere there is looked for in every product.
        std::vector<std::vector<bool>> listed(products.size());
        std::map<std::string_view, std::size_t, std::less<>> firstOf;
        for (std::size_t p = 0; p < products.size(); ++p) {
            listed[p].assign(products[p].Codes.size(), false);
            firstOf.emplace(products[p].Gtin, p);
        }
        std::unordered_set<std::string_view> elsewhere;
        for (const HonestFile& file : files) {
            for (const auto& [gtin, keys] : file.Keys) {
                const auto product = firstOf.find(gtin);
                for (const std::string& key : keys) {
                    const auto at = product == firstOf.end() ? std::nullopt : products[product->second].Codes.Position(key);
                    if (at) {
                        listed[product->second][*at] = true;
                    } else {
                        elsewhere.insert(key);
                    }
                }
            }
        }
        std::map<std::string, std::vector<std::string>, std::less<>> keys;
        for (std::size_t p = 0; p < products.size(); ++p) {
            auto& list = keys[products[p].Gtin];
            std::size_t position = 0;
            for (const auto& [key, entry] : products[p].Codes) {
                if (!listed[p][position++] && !elsewhere.contains(key)) {
                    list.push_back(key);
                }
            }
        }
        return keys;
    });
}

std::vector<HonestProduct> HonestCodeStore::Products() const
{
    return WithLock([this] {
        const auto content = ReadQuery();
        QueryMemo& memo = MemoFor(content);
        if (!memo.products) {
            // A pooled store's stock is the pool's: its own entries are only what this computer took.
            memo.products = content->Pooled() ? PoolProducts(*content) : CountProducts(*content);
        }
        return *memo.products;
    });
}

std::optional<std::string> HonestCodeStore::NameOf(std::string_view gtin) const
{
    try {
        return WithLock([&]() -> std::optional<std::string> {
            const auto content = ReadQuery();
            for (const Product& product : content->Products) {
                if (product.Gtin == gtin
                    && std::any_of(product.Codes.begin(), product.Codes.end(),
                        [&content](const auto& item) { return item.second.Owner == content->Organisation; })) {
                    return product.Name;
                }
            }
            return std::nullopt;
        });
    } catch (const InvalidDataError&) {
        // A name is only a help in a message: a store that cannot be read now gives none.
        return std::nullopt;
    } catch (const Orvane::Platform::IoError&) {
        return std::nullopt;
    } catch (const TamselError&) {
        return std::nullopt;
    }
}

std::string HonestCodeStore::MatrixKind(std::string_view gtin) const
{
    return WithLock([&] {
        const auto content = ReadQuery();
        for (const auto& [key, entry] : SelectedCodes(*content, gtin, false)) {
            if (!entry->Code.empty()) {
                return std::string(HonestCodeRules::IsPack(entry->Code) ? "dataMatrix" : "gs1DataMatrix");
            }
        }
        return std::string("gs1DataMatrix");
    });
}

void HonestCodeStore::Rename(std::string_view gtin, std::string_view name) const
{
    WithLock([&] {
        const auto content = ReadForChange();
        Product* product = StoreProductLookup::First(*content, gtin);
        if (product == nullptr) {
            throw InvalidDataError("Товар не найден: " + std::string(gtin));
        }
        const std::string_view trimmed = WhiteSpaceText::Trim(name);
        const std::size_t length = Orvane::Core::Utf16::Length(trimmed);
        if (length < 1 || length > NameLimit) {
            throw InvalidDataError("Введите название — не длиннее 120 символов.");
        }
        product->Name = std::string(trimmed);
        Write(content, false);
    });
}

}
