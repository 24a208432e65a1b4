// A code typed literally on a label: printable only as the store's own available code, or as
// one the store never saw when no pool decides.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreProductLookup.h"
#include "appcore/codes/store/StoreRecords.h"

namespace Tamsel {

namespace {

constexpr std::size_t LiteralGtinLength = 14;

// The entry under the key in the product its first 14 characters name.
template <typename Content> auto EntryOf(Content& content, const std::string& key) -> decltype(content.Products.front().Codes.Find(key))
{
    const auto product = key.size() < LiteralGtinLength ? nullptr : StoreProductLookup::First(content, std::string_view(key).substr(0, LiteralGtinLength));
    return product == nullptr ? nullptr : product->Codes.Find(key);
}

// A free code whose text differs from the typed one under the same key.
bool Clashes(const HonestCodeStore::Entry& entry, std::string_view code)
{
    return entry.Code != code && !entry.Conflict && entry.State == "free";
}

}

bool HonestCodeStore::CanUseLiteral(std::string_view code) const
{
    return WithLock([&] {
        const auto content = ReadQuery();
        const std::string key = StoredKey(code);
        const Entry* entry = EntryOf(*content, key);
        if (entry == nullptr) {
            return !content->Pooled();
        }
        if (!Clashes(*entry, code)) {
            return entry->Available(content->Pooled()) && !entry->Remark && entry->Owner == content->Organisation
                && entry->Code == code;
        }
        const auto changing = ReadForChange();
        Entry* again = EntryOf(*changing, key);
        if (again != nullptr && Clashes(*again, code)) {
            again->Conflict = true;
            Write(changing, false);
        }
        return false;
    });
}

}
