// The loaded code files: listed with the older separate list, removed with their unused codes,
// and how many codes the store still holds for one of them.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreProductLookup.h"
#include "appcore/codes/store/StoreRecords.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <unordered_set>

namespace Tamsel {

namespace {

// Joins the store's own file records with an older separate list that is read here but not
// rewritten. Removing a file from that list is remembered in RemovedLegacyFiles, which AllFiles
// uses to hide it. Listing, removal and counting each run under the store lock. The pointer
// FileRecordOf returns leads into the vector it was given, so it is good only until that vector
// changes.
const HonestFile* FileRecordOf(const std::vector<HonestFile>& records, std::string_view id)
{
    const auto found = std::find_if(records.begin(), records.end(), [id](const HonestFile& record) { return record.Id == id; });
    return found == records.end() ? nullptr : &*found;
}

// A code a removal may take with its file: free, of the file's owner and test kind, and not
// taken from a pool or on its way back to it.
bool Removable(const HonestCodeStore::Entry& entry, const HonestFile& file)
{
    // A file with no Test value takes only codes that are not test codes. Conflict is not looked
    // at, so a free clashing code can go too.
    return entry.Owner == file.Owner() && entry.State == "free" && (entry.Pool.empty() || entry.Pool == "out")
        && entry.Test == file.Test.value_or(false);
}

}

HonestFiles::Listing HonestCodeStore::LegacyListing() const
{
    return HonestFiles::Read(LegacyListPath(),
        [this](std::vector<unsigned char> bytes, const std::string& name) { return services_.vault.Open(bytes, name); });
}

CrossProcessLock::Release HonestCodeStore::LockLegacyList() const
{
    return CrossProcessLock::Take(LegacyListPath() + ".lock", BusyMessage, services_.waiting);
}

std::vector<HonestFile> HonestCodeStore::AllFiles() const
{
    return WithLock([this] {
        const auto content = ReadQuery();
        const auto legacy = LegacyListing();
        std::vector<HonestFile> files;
        // A damaged old list is left out and the store's own records are still shown, whereas
        // removal refuses to go on in that case.
        if (!legacy.Damaged) {
            for (const HonestFile& record : legacy.Records) {
                // If both lists hold the Id, the store's record wins.
                if (FileRecordOf(content->Files, record.Id) == nullptr && !content->RemovedLegacyFiles.contains(record.Id)) {
                    files.push_back(record);
                }
            }
        }
        files.insert(files.end(), content->Files.begin(), content->Files.end());
        return files;
    });
}

bool HonestCodeStore::RemoveLoadedFile(const HonestFile& file, bool force) const
{
    return WithLock([&] {
        const auto content = ReadForChange();
        if (file.Owner() != content->Organisation) {
            throw InvalidDataError("Данные изменились. Повторите действие");
        }
        const auto legacy = LegacyListing();
        // With an unreadable list nobody can tell whether the Id is in it, so the mark that hides
        // it could be missed and the file would show up again later.
        if (legacy.Damaged) {
            throw InvalidDataError("Список файлов кодов не читается");
        }
        const HonestFile* found = FileRecordOf(content->Files, file.Id);
        if (found == nullptr) {
            found = FileRecordOf(legacy.Records, file.Id);
        }
        // The file is already gone, which counts as success without a write.
        if (found == nullptr || content->RemovedLegacyFiles.contains(file.Id)) {
            return true;
        }
        // A copy, because found may point into content->Files, which is erased from below.
        const HonestFile target = *found;
        // Collected first and removed later, so that the refusal without force leaves the content
        // untouched.
        std::vector<std::pair<Product*, std::unordered_set<std::string>>> removals;
        for (const auto& [gtin, keys] : target.Keys) {
            Product* product = StoreProductLookup::First(*content, gtin);
            if (product == nullptr) {
                continue;
            }
            std::unordered_set<std::string> gone;
            for (const std::string& key : keys) {
                const Entry* entry = product->Codes.Find(key);
                if (entry != nullptr && Removable(*entry, target)) {
                    gone.insert(key);
                }
            }
            if (!gone.empty()) {
                removals.emplace_back(product, std::move(gone));
            }
        }
        // False tells the caller that unused codes would be lost. With 5 keys, 2 of them
        // removable, force takes those 2 and the other 3 stay in the store without this file's
        // record.
        if (!removals.empty() && !force) {
            return false;
        }
        for (auto& [product, gone] : removals) {
            product->Codes.RemoveIf([&gone](const std::string& key, const Entry&) { return gone.contains(key); });
        }
        std::erase_if(content->Files, [&target](const HonestFile& record) { return record.Id == target.Id; });
        // Without this mark AllFiles would list the old record again.
        if (FileRecordOf(legacy.Records, target.Id) != nullptr) {
            content->RemovedLegacyFiles.insert(target.Id);
        }
        Write(content, false);
        return true;
    });
}

int HonestCodeStore::ReceivedFrom(std::string_view fileId) const
{
    return WithLock([&] {
        const auto content = ReadQuery();
        // Only the store's own records are searched, so an Id known just to the old list gives 0.
        const HonestFile* record = FileRecordOf(content->Files, fileId);
        if (record == nullptr) {
            return 0;
        }
        const bool pooled = content->Pooled();
        const std::string owner = record->Owner();
        const bool test = record->Test.value_or(false);
        int count = 0;
        for (const auto& [gtin, keys] : record->Keys) {
            const Product* product = StoreProductLookup::First(*content, gtin);
            if (product == nullptr) {
                continue;
            }
            for (const std::string& key : keys) {
                const Entry* entry = product->Codes.Find(key);
                // Without a pool the state does not matter and printed codes count too; with one,
                // only available codes do. Of 4 keys, one clashing and one of another owner, at
                // most 2 count.
                count += entry != nullptr && (!pooled || entry->Available(true)) && !entry->Conflict && entry->Owner == owner
                        && entry->Test == test
                    ? 1
                    : 0;
            }
        }
        return count;
    });
}

}
