// A loaded code file read again from disk: the checks that decide whether codes missing from the
// new reading may go, then the import that replaces the file's old content.
#include "appcore/codes/store/HonestFiles.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <map>
#include <set>

namespace Tamsel {

namespace {

// Keys with this prefix stand for a page's picture, not for a code. Refresh skips them when it
// looks for missing codes, while Signatures uses them to tell pages apart.
constexpr std::string_view PageImagePrefix = "page-image:";

// Stands in for a page count nobody recorded. It is a lower bound, since pages after the last
// listed one leave no trace in the map; an empty map gives 0.
std::int32_t HighestPage(const HonestFile::PageMap& pages)
{
    std::int32_t highest = 0;
    for (const auto& [key, list] : pages) {
        for (const std::int32_t page : list) {
            highest = std::max(highest, page);
        }
    }
    return highest;
}

// Page → the keys listing it that count for the comparison, sorted and joined.
std::map<std::int32_t, std::string> Signatures(const HonestFile::PageMap& pages, const HonestFile::PageMap& old)
{
    std::map<std::int32_t, std::vector<std::string_view>> keys;
    for (const auto& [key, list] : pages) {
        // A code the old reading didn't have is left out, so a newly recognised code can't make an
        // old page look changed. A new page image still counts, and its signature then matches no
        // old page.
        if (!key.starts_with(PageImagePrefix) && !old.contains(key)) {
            continue;
        }
        for (const std::int32_t page : list) {
            keys[page].push_back(key);
        }
    }
    std::map<std::int32_t, std::string> signatures;
    for (auto& [page, list] : keys) {
        std::sort(list.begin(), list.end());
        std::string& joined = signatures[page];
        for (const std::string_view key : list) {
            joined += key;
        }
    }
    return signatures;
}

// An empty span counts as having no codes too, because all_of is true for no elements.
bool NoCodes(std::span<const std::string> lines)
{
    return std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
    });
}

}

// Compares the two readings as multisets of page signatures, so the order of pages doesn't matter.
// With old pages A, B, A the tally is A:2, B:1; new pages A, A use up both A's and give true,
// while B, B fails at the second B, whose count is already 0.
bool HonestFiles::RemovedWholePages(const HonestFile& old, const HonestFile::PageMap& pages, std::optional<std::int32_t> pageCount)
{
    const HonestFile::PageMap empty;
    const HonestFile::PageMap& oldPages = old.Pages ? *old.Pages : empty;
    const std::int32_t oldCount = old.PageCount.value_or(HighestPage(oldPages));
    const std::int32_t newCount = pageCount.value_or(HighestPage(pages));
    // Taking pages out must lower the count, so an equal or higher one is refused at once. That
    // test needs a recorded old count; the highest listed page may be too low to judge by.
    if (newCount < 1 || (old.PageCount && newCount >= *old.PageCount)) {
        return false;
    }
    const auto oldSignatures = Signatures(oldPages, oldPages);
    std::map<std::string, int> remaining;
    for (std::int32_t page = 1; page <= oldCount; ++page) {
        const auto found = oldSignatures.find(page);
        // Pages without any counted key are tallied under the empty signature, so blank pages are
        // matched against blank pages.
        ++remaining[found == oldSignatures.end() ? std::string() : found->second];
    }
    const auto newSignatures = Signatures(pages, oldPages);
    for (std::int32_t page = 1; page <= newCount; ++page) {
        const auto found = newSignatures.find(page);
        const std::string signature = found == newSignatures.end() ? std::string() : found->second;
        // A signature the old file never had is inserted here with 0 and so falls through to the
        // mismatch branch.
        int& left = remaining[signature];
        if (left > 0) {
            --left;
        } else if (!signature.empty() || old.PageCount) {
            // An unmatched empty page is tolerated only while the old page count is unknown.
            return false;
        }
    }
    return true;
}

// Checks the new reading against the stored record, then lets the store's import replace the
// content and report back through a callback. The hold on the list lasts until return, so the
// records examined and the import belong to one locked step.
HonestFiles::Refreshed HonestFiles::Refresh(const RefreshInput& input, const HonestCodeStore& store)
{
    // The list's lock before the store's, always in this order.
    const auto listHold = store.LockLegacyList();
    const std::vector<HonestFile> all = store.AllFiles();
    const auto found = std::find_if(all.begin(), all.end(), [&](const HonestFile& file) { return file.Id == input.FileId; });
    if (found == all.end()) {
        throw InvalidDataError("Файл кодов не найден в списке");
    }
    const HonestFile& record = *found;
    // The earlier pseudo-file and orders have no file to read again; they return zero counts and
    // the store isn't changed.
    if (!record.Refreshable()) {
        return {};
    }
    // Pages are compared only when both readings have them; otherwise a shrunken file goes through
    // without this check.
    if (record.Pages && input.Pages) {
        // A code counts as missing when its key is gone or stands on fewer pages than before, so
        // losing one of two copies is noticed as well.
        const auto missing = std::find_if(record.Pages->begin(), record.Pages->end(), [&](const auto& old) {
            if (old.first.starts_with(PageImagePrefix)) {
                return false;
            }
            const auto now = input.Pages->find(old.first);
            return now == input.Pages->end() || now->second.size() < old.second.size();
        });
        // Lost codes are accepted only if whole pages went. Otherwise a page may simply have been
        // read badly, and the import would treat its codes as gone.
        if (missing != record.Pages->end() && !RemovedWholePages(record, *input.Pages, input.PageCount)) {
            // Names the first old page of the first missing key in key order, or 0 if that key had
            // no pages listed.
            throw InvalidDataError(
                "Не прочитана страница PDF " + std::to_string(missing->second.empty() ? 0 : missing->second.front()));
        }
    }
    if (NoCodes(input.Lines)) {
        throw InvalidDataError("Файл «" + record.Name + "» не обновлён: в нём нет кодов.");
    }
    if (store.LegacyListing().Damaged) {
        throw InvalidDataError("Список файлов кодов не читается; коды не тронуты");
    }
    // Keys that other records also list are handed to the import through Keep. This record's own
    // keys stay out, or its dropped codes would be in the set as well.
    std::set<std::string, std::less<>> others;
    for (const HonestFile& file : all) {
        if (file.Id == record.Id) {
            continue;
        }
        for (const auto& [gtin, keys] : file.Keys) {
            others.insert(keys.begin(), keys.end());
        }
    }
    // Copying the record carries over its id, name, organisation and the other fields not set
    // below. Page data is overwritten even when the input has none, so old pages never describe
    // new content.
    HonestFile renewed = record;
    renewed.Source = input.Path;
    renewed.PageCount = input.PageCount;
    renewed.Pages = input.Pages;
    renewed.Loaded = {std::chrono::floor<OffsetDateTime::Ticks>(PrintClock::UtcNow()), std::chrono::minutes {0}};
    Refreshed result;
    HonestCodeStore::ImportOptions options;
    options.File = std::move(renewed);
    // The callback writes into the local result by reference, and Keep points to a local set; both
    // must outlive the Import call.
    options.Refreshed = [&result](int removed, int kept) {
        result.Removed = removed;
        result.Kept = kept;
    };
    options.Keep = &others;
    const HonestImport imported = store.Import(record.Name, input.Lines, options);
    if (input.Progress) {
        input.Progress(imported.Printed);
    }
    if (input.Observer) {
        input.Observer(imported);
    }
    result.Accepted = imported.AcceptedTotal();
    return result;
}

}
