// Import: one list of code lines into the store in one frame, new codes free under their product,
// known ones counted, clashing ones marked, and the loaded file's record kept up to date.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreProductLookup.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/codes/store/StoreSize.h"
#include "core/services/TamselError.h"
#include "core/text/CultureNumbers.h"

#include <unordered_map>
#include <unordered_set>

namespace Tamsel {

namespace {

using Data = HonestCodeStore::Data;
using Entry = HonestCodeStore::Entry;
using KeyLists = HonestFile::KeyLists;

// Merges code lines into the store's content under one lock. Each line is unquoted, parsed and
// optionally checked, then looked up by GTIN and key. A known key only has its flags raised, while
// an unknown one becomes a new entry. ListKeys collects what the list brought, and the loaded
// file's new record is built from it once the loop is over. The content changes in memory and goes
// to WriteDocument at the very end, so an exception on the way leaves that step undone.
std::string LimitText()
{
    return "Нельзя загрузить больше " + Orvane::Core::CultureNumbers::Grouped(HonestCodeStore::CodeLimit)
        + " кодов на одном устройстве. Проверьте, какие файлы кодов уже загружены, прежде чем добавлять новые.";
}

// A new load of the same file from disk replaces its record instead of standing beside it.
void TakeSameSourceId(const Data& content, HonestFile& file)
{
    // Without a Source there is nothing to match on, and a record with an Order keeps the Id it
    // came with.
    if (file.Source.empty() || !file.Order.empty()) {
        return;
    }
    const std::string owner = file.Owner();
    for (const HonestFile& other : content.Files) {
        if (other.Id != file.Id && other.Source == file.Source && other.Order.empty() && other.Test == file.Test
            && other.Remark == file.Remark && other.Owner() == owner) {
            // With the older record's Id taken over, the later replacement by Id in Import removes
            // that record.
            file.Id = other.Id;
            return;
        }
    }
}

// Codes whose text the store still holds: erased printed keys no longer count against the limit.
std::size_t CodesWithText(const Data& content)
{
    std::size_t total = 0;
    for (const auto& product : content.Products) {
        for (const auto& [key, entry] : product.Codes) {
            total += entry.Code.empty() ? 0 : 1;
        }
    }
    return total;
}

// The keys this list brings per GTIN, in their order (kept only when a file record is given),
// and every key the list holds, with the line it first appeared on.
struct ListKeys {
    std::map<std::string, std::vector<std::string>, std::less<>> byGtin;
    std::unordered_map<std::string, int> firstLine;

    // Adds a key the list did not bring itself; 0 stands for no line.
    void Keep(const std::string& gtin, const std::string& key)
    {
        // A key already seen, from the list or from an earlier Keep, is not added again, so a
        // record never gets it twice through here.
        if (firstLine.try_emplace(key, 0).second) {
            byGtin[gtin].push_back(key);
        }
    }
};

// A loaded file read again from its source: the codes it no longer lists go when they are still
// free and nobody else lists them; the others stay and stay listed.
void ReplaceOldContent(Data& content, const HonestFile& given, const HonestFile* existing, ListKeys& listKeys,
    const std::set<std::string, std::less<>>* keep, const std::function<void(int, int)>& refreshed)
{
    // These views point into the key strings of content.Files and keep, so neither may change
    // while the set is in use.
    std::unordered_set<std::string_view> protectedKeys;
    for (const HonestFile& other : content.Files) {
        // The file's own record is skipped; otherwise its old keys would protect themselves and
        // nothing could go.
        if (other.Id == given.Id) {
            continue;
        }
        for (const auto& [gtin, keys] : other.Keys) {
            protectedKeys.insert(keys.begin(), keys.end());
        }
    }
    if (keep != nullptr) {
        protectedKeys.insert(keep->begin(), keep->end());
    }
    const bool pooled = content.Pooled();
    int removed = 0;
    int kept = 0;
    // When the store has no record under this Id, the keys carried by the given record serve as
    // the old content.
    const KeyLists& before = existing != nullptr ? existing->Keys : given.Keys;
    for (const auto& [gtin, oldKeys] : before) {
        // The GTIN stays in the record even if none of its keys do.
        listKeys.byGtin.try_emplace(gtin);
        HonestCodeStore::Product* product = StoreProductLookup::First(content, gtin);
        if (product == nullptr) {
            continue;
        }
        std::unordered_set<std::string> gone;
        for (const std::string& key : oldKeys) {
            // A key in the new list needs no action here. One protected by another file or by keep
            // stays in the store but leaves this file's record.
            const Entry* entry = listKeys.firstLine.contains(key) || protectedKeys.contains(key) ? nullptr : product->Codes.Find(key);
            if (entry == nullptr) {
                continue;
            }
            if (entry->Available(pooled)) {
                gone.insert(key);
            } else {
                // Keep also enters the key in firstLine, so a second mention in oldKeys is passed
                // over and not counted again.
                listKeys.Keep(gtin, key);
                ++kept;
            }
        }
        removed += static_cast<int>(
            product->Codes.RemoveIf([&gone](const std::string& key, const Entry&) { return gone.contains(key); }));
    }
    refreshed(removed, kept);
}

}

HonestImport HonestCodeStore::Import(std::string_view fileName, std::span<const std::string> lines, const ImportOptions& options) const
{
    return WithLock([&] {
        const std::shared_ptr<Data> content = ReadForChange();
        std::optional<HonestFile> file = options.File;
        // A refresh keeps the Id it was given, because that Id tells which record's old keys are
        // compared with the new list.
        if (file && !options.Refreshed) {
            TakeSameSourceId(*content, *file);
        }
        const std::string owner = file ? file->Owner() : content->Organisation;
        const bool fileTest = file && file->Test.value_or(false);
        const bool fileRemark = file && file->Remark;
        const bool testNow = options.Test || fileTest;
        const bool pooled = content->Pooled();
        std::size_t total = CodesWithText(*content);

        HonestImport result;
        result.File = std::string(fileName);
        result.Lines = static_cast<int>(lines.size());
        // Indexes rather than pointers, because Products grows during the loop. For a GTIN present
        // twice, try_emplace keeps the first product.
        std::unordered_map<std::string, std::size_t> productOf;
        for (std::size_t p = 0; p < content->Products.size(); ++p) {
            productOf.try_emplace(content->Products[p].Gtin, p);
        }
        ListKeys listKeys;
        listKeys.firstLine.reserve(lines.size());
        bool changed = false;

        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int n = static_cast<int>(i + 1);
            const std::string text = CodeLine(lines[i]);
            // Only an empty last line is passed over, as a trailing line break leaves one. An
            // empty line further up still goes to Parse and can be refused.
            if (text.empty() && i + 1 == lines.size()) {
                break;
            }
            const auto code = services_.rules.Parse(text, false);
            if (!code) {
                result.Errors.push_back({services_.rules.Refusal(text), n});
                continue;
            }
            if (options.Check) {
                if (std::optional<std::string> problem = options.Check(*code)) {
                    result.Errors.push_back({std::move(*problem), n});
                    continue;
                }
            }
            // The current size is the index the new product is about to get: with 3 products a new
            // GTIN maps to 3, and push_back then fills that place.
            const auto [found, added] = productOf.try_emplace(code->Gtin, content->Products.size());
            if (added) {
                Product product;
                product.Gtin = code->Gtin;
                content->Products.push_back(std::move(product));
            }
            Product& product = content->Products[found->second];
            // Holds the line of the key's first appearance, which the message about a repeat
            // quotes.
            const auto [seen, firstTime] = listKeys.firstLine.try_emplace(code->Key, n);
            if (file && firstTime) {
                listKeys.byGtin[code->Gtin].push_back(code->Key);
            }
            if (Entry* entry = product.Codes.Find(code->Key)) {
                // An entry whose text was erased cannot be compared by text, so only its owner can
                // make it differ.
                const bool differs = (!entry->Code.empty() && entry->Code != code->Text) || entry->Owner != owner;
                if (!entry->Remark && fileRemark) {
                    entry->Remark = true;
                    changed = true;
                }
                // Test and Conflict are only ever raised here, and changed is set only when one of
                // them really rises. An entry that is Test leaves the pool, as new test codes
                // never enter it.
                if ((testNow && !entry->Test) || (differs && !entry->Conflict)) {
                    entry->Test = entry->Test || testNow;
                    if (entry->Test) {
                        entry->Pool.clear();
                        entry->PoolJob.clear();
                    }
                    entry->Conflict = entry->Conflict || differs;
                    changed = true;
                }
                if (!firstTime) {
                    result.Errors.push_back({"повтор: тот же код, что и в " + std::to_string(seen->second) + "-й строке", n});
                } else {
                    ++result.Repeated;
                    result.Printed += entry->State == "printed" ? 1 : 0;
                }
                continue;
            }
            // Known codes never get this far, so only new ones count. With total one below
            // CodeLimit, the next new code passes and the one after it throws, which abandons the
            // whole list, not just the rest.
            if (++total > CodeLimit) {
                throw InvalidDataError(LimitText());
            }
            Entry entry;
            entry.Code = code->Text;
            entry.Owner = owner;
            entry.Remark = fileRemark;
            entry.Test = testNow;
            if (pooled && !testNow) {
                entry.Pool = "out";
            }
            product.Codes.Add(code->Key, std::move(entry));
            ++result.Accepted[code->Gtin];
        }

        // If no line yielded a key, the old record stays as it is and a refresh removes nothing.
        if (file && !listKeys.byGtin.empty()) {
            const auto existing = std::find_if(content->Files.begin(), content->Files.end(),
                [&file](const HonestFile& record) { return record.Id == file->Id; });
            const HonestFile* before = existing == content->Files.end() ? nullptr : &*existing;
            if (options.Refreshed) {
                ReplaceOldContent(*content, *file, before, listKeys, options.Keep, options.Refreshed);
            } else if (before != nullptr) {
                // A plain reload only adds: keys of the old record missing from the list are
                // appended after the new ones.
                for (const auto& [gtin, keys] : before->Keys) {
                    for (const std::string& key : keys) {
                        listKeys.Keep(gtin, key);
                    }
                }
            }
            HonestFile record = std::move(*file);
            record.Keys.clear();
            record.Keys = std::move(listKeys.byGtin);
            // This invalidates existing and before, so their last use must stay above.
            std::erase_if(content->Files, [&record](const HonestFile& other) { return other.Id == record.Id; });
            content->Files.push_back(std::move(record));
            changed = true;
        }

        const int accepted = result.AcceptedTotal();
        if (accepted > 0) {
            std::string line = "Загружено " + std::to_string(accepted) + " из файла «" + result.File + "»";
            if (!result.Errors.empty()) {
                line += ", с ошибками " + std::to_string(result.Errors.size());
            }
            // Logged before the document is built, so that the journal line belongs to the same
            // write as the codes.
            Log(*content, std::move(line));
        }
        // Known codes alone, with no flag raised and no file record, cause no write.
        if (accepted > 0 || changed) {
            const std::string document = StoreSize::FittedDocument(*content, static_cast<std::size_t>(FileLimit));
            WriteDocument(content, document, false);
        } else {
            KeepUnchanged(content);
        }
        return result;
    });
}

}
