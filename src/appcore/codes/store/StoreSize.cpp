// Room in the store file for an import: a printed code's key outlives its erased text only to
// refuse the code again, and after a year that matters less than taking in new codes.
#include "appcore/codes/store/StoreSize.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <unordered_set>

namespace Tamsel::StoreSize {

namespace {

using std::chrono::days;

constexpr days KeyAge {365};
// Room for the journal line that tells of the drop (and the oldest line it may push out).
constexpr std::size_t JournalRoom = 512;

struct OldKey {
    std::chrono::sys_time<OffsetDateTime::Ticks> printed;
    std::size_t product;
    const std::string* key;
    const HonestCodeStore::Entry* entry;
};

bool FitsWithin(const std::string& text, std::size_t limit)
{
    return text.size() + HonestCodeVault::HeaderSize <= limit;
}

std::vector<OldKey> OldErasedKeys(const HonestCodeStore::Data& content)
{
    const auto cutoff = PrintClock::UtcNow() - KeyAge;
    std::vector<OldKey> old;
    for (std::size_t p = 0; p < content.Products.size(); ++p) {
        for (const auto& [key, entry] : content.Products[p].Codes) {
            if (entry.State == "printed" && entry.Code.empty() && entry.PrintedAt && entry.PrintedAt->instant < cutoff) {
                old.push_back({entry.PrintedAt->instant, p, &key, &entry});
            }
        }
    }
    std::stable_sort(old.begin(), old.end(), [](const OldKey& a, const OldKey& b) { return a.printed < b.printed; });
    return old;
}

}

std::string FittedDocument(HonestCodeStore::Data& content, std::size_t limit)
{
    std::string text = HonestCodeStore::DocumentText(content);
    if (FitsWithin(text, limit)) {
        return text;
    }
    const std::vector<OldKey> old = OldErasedKeys(content);
    const std::size_t excess = text.size() + HonestCodeVault::HeaderSize + JournalRoom - limit;
    std::size_t freed = 0;
    std::size_t count = 0;
    while (freed < excess && count < old.size()) {
        freed += HonestCodeStore::EntryBytes(*old[count].key, *old[count].entry);
        ++count;
    }
    if (freed < excess) {
        throw InvalidDataError(TooLargeText);
    }
    // Copies of the keys: removing entries moves the keys the old list points at.
    std::vector<std::unordered_set<std::string>> dropped(content.Products.size());
    for (std::size_t i = 0; i < count; ++i) {
        dropped[old[i].product].insert(*old[i].key);
    }
    text.clear();
    text.shrink_to_fit();
    for (std::size_t p = 0; p < content.Products.size(); ++p) {
        if (!dropped[p].empty()) {
            const auto& keys = dropped[p];
            content.Products[p].Codes.RemoveIf(
                [&keys](const std::string& key, const HonestCodeStore::Entry&) { return keys.contains(key); });
        }
    }
    HonestCodeStore::Log(content, "Удалены ключи кодов, напечатанных больше года назад: " + std::to_string(count));
    text = HonestCodeStore::DocumentText(content);
    if (!FitsWithin(text, limit)) {
        throw InvalidDataError(TooLargeText);
    }
    return text;
}

}
