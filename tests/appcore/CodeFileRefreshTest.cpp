// A loaded code file read again from disk, the "earlier" pseudo-file and the per-product counts:
// what a refresh may drop, what it must refuse before touching the store.
#include "CodeStoreTestSupport.h"

#include "appcore/codes/store/HonestFiles.h"
#include "appcore/codes/store/LoadedFilesCache.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using CodeStoreTests::StoreCodeText;
using CodeStoreTests::StoreFixture;
using CodeStoreTests::StoreGtin;
using CodeStoreTests::StoreKeyOf;
using Tamsel::HonestFile;
using Tamsel::HonestFiles;

constexpr const char* RefreshOrganisation = "7707083893";

// Derives name and source from the id: "a" gives a.txt and /old/a.txt. The /old/ prefix differs
// from the /new/ one of RefreshOf, so a test can tell whether a refresh replaced the stored path.
HonestFile RefreshRecord(const std::string& id)
{
    HonestFile file;
    file.Id = id;
    file.Name = id + ".txt";
    file.Organisation = RefreshOrganisation;
    file.Source = "/old/" + id + ".txt";
    file.Test = false;
    return file;
}

std::vector<std::string> RefreshLines(std::initializer_list<int> numbers)
{
    std::vector<std::string> lines;
    for (const int n : numbers) {
        lines.push_back(StoreCodeText(n));
    }
    return lines;
}

// Imports the codes together with the file's record, which ties them to that file. An import with
// empty options, as some tests do for "typed", leaves its codes without a listed file.
void LoadRecord(const StoreFixture& fixture, const HonestFile& file, std::initializer_list<int> numbers)
{
    Tamsel::HonestCodeStore::ImportOptions options;
    options.File = file;
    fixture.store.Import(file.Name, RefreshLines(numbers), options);
}

// The reference points into a per-thread list that the next call replaces, so use it before
// calling again. The id must be stored: the search result is dereferenced without a check.
const HonestFile& StoredRecord(const StoreFixture& fixture, const std::string& id)
{
    static thread_local std::vector<HonestFile> files;
    files = fixture.store.AllFiles();
    return *std::find_if(files.begin(), files.end(), [&](const HonestFile& file) { return file.Id == id; });
}

// Tells presence only: a printed or reserved code counts as held as well. It looks in the first
// product alone, and a store left without products holds nothing.
bool Holds(const StoreFixture& fixture, int n)
{
    const auto content = fixture.store.ReadQuery();
    return !content->Products.empty() && content->Products[0].Codes.Find(StoreKeyOf(n)) != nullptr;
}

HonestFiles::RefreshInput RefreshOf(const std::string& id, const std::vector<std::string>& lines)
{
    return {.FileId = id, .Path = "/new/" + id + ".txt", .Lines = lines};
}

}

// File a held 1, 2 and 3 and now reads 1 and 4: code 4 is added, 2 goes because it is free and
// belongs to a alone, and 3 stays because b lists it too.
TEST(CodeFileRefresh, ATextFileReadAgainDropsItsVanishedFreeCodesButNeverAnotherSourcesOnes)
{
    StoreFixture fixture;
    fixture.store.SelectOrganisation(RefreshOrganisation);
    LoadRecord(fixture, RefreshRecord("a"), {1, 2, 3});
    LoadRecord(fixture, RefreshRecord("b"), {3});
    const auto lines = RefreshLines({1, 4});
    Tamsel::HonestImport observed;
    auto input = RefreshOf("a", lines);
    input.Observer = [&observed](const Tamsel::HonestImport& result) { observed = result; };

    const HonestFiles::Refreshed result = HonestFiles::Refresh(input, fixture.store);

    EXPECT_EQ(result.Accepted, 1);
    EXPECT_EQ(result.Removed, 1) << "2 was free and only a's; 3 is b's too";
    // The observer gets the import's own figures: both lines are counted, although code 1 was
    // known already and only code 4 was accepted.
    EXPECT_EQ(observed.Lines, 2);
    EXPECT_FALSE(Holds(fixture, 2));
    EXPECT_TRUE(Holds(fixture, 3));
    EXPECT_TRUE(Holds(fixture, 4));
    EXPECT_EQ(StoredRecord(fixture, "a").Source, "/new/a.txt");
    EXPECT_FALSE(StoredRecord(fixture, "a").Pages.has_value());
}

TEST(CodeFileRefresh, RefusalsComeBeforeTheImportAndLeaveTheStoreAsItWas)
{
    struct Case {
        const char* name;
        std::string id;
        std::vector<std::string> lines;
        bool damageList;
        std::string message;
    };
    // Lines of spaces, tabs or a carriage return count as no codes, just as an empty list does.
    // Without that refusal an emptied file would drop its free codes 1 and 2.
    const std::vector<Case> cases {
        {"unknown id", "zz", RefreshLines({1}), false, "Файл кодов не найден в списке"},
        {"blank lines only", "a", {"", "  \r", "\t"}, false, "Файл «a.txt» не обновлён: в нём нет кодов."},
        {"no lines", "a", {}, false, "Файл «a.txt» не обновлён: в нём нет кодов."},
        {"damaged legacy list", "a", RefreshLines({9}), true, "Список файлов кодов не читается; коды не тронуты"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        StoreFixture fixture;
        fixture.store.SelectOrganisation(RefreshOrganisation);
        LoadRecord(fixture, RefreshRecord("a"), {1, 2});
        if (row.damageList) {
            fixture.folder.Write("profile/honest-files.json", "{\"version\": 2}");
        }
        // Taken after loading and after the damage, so a difference at the end could only come
        // from the refused refresh.
        const std::string before = fixture.FileText();
        try {
            HonestFiles::Refresh(RefreshOf(row.id, row.lines), fixture.store);
            ADD_FAILURE() << "refreshed";
        } catch (const Tamsel::InvalidDataError& error) {
            EXPECT_EQ(std::string(error.what()), row.message);
        }
        EXPECT_EQ(fixture.FileText(), before);
    }
}

// An order's record is passed over quietly: the refresh returns zero counts instead of throwing,
// and code 2 in its lines, which is new to the store, is not imported.
TEST(CodeFileRefresh, OrdersAndTheEarlierEntryAreNeverReadAgain)
{
    StoreFixture fixture;
    fixture.store.SelectOrganisation(RefreshOrganisation);
    HonestFile order = RefreshRecord("o");
    order.Order = "order-1";
    LoadRecord(fixture, order, {1});
    fixture.store.Import("typed", RefreshLines({7}), {});
    const std::string before = fixture.FileText();
    const auto lines = RefreshLines({2});

    for (const char* id : {"o", "earlier"}) {
        SCOPED_TRACE(id);
        const auto all = HonestFiles::WithEarlier(fixture.store);
        const auto found = std::find_if(all.begin(), all.end(), [&](const HonestFile& file) { return file.Id == id; });
        ASSERT_NE(found, all.end());
        EXPECT_FALSE(found->Refreshable());
    }
    const HonestFiles::Refreshed result = HonestFiles::Refresh(RefreshOf("o", lines), fixture.store);
    EXPECT_EQ(result.Accepted + result.Removed + result.Kept, 0);
    EXPECT_EQ(fixture.FileText(), before);
}

// A code missing from a PDF may mean an unread page rather than a deleted one, so codes are
// dropped only if the remaining pages pair up with old ones. Otherwise the refresh throws, naming
// a page, and the store keeps its codes.
TEST(CodeFileRefresh, APdfMissingACodeFailsUnlessWholePagesWereTakenOut)
{
    // Pages 1-5 each hold one code; page 5 is a picture without codes.
    HonestFile old = RefreshRecord("p");
    old.Name = "codes.pdf";
    old.PageCount = 5;
    // Maps each key to the pages it stands on. A page without codes still gets a key of its own,
    // here page-image:ab, so that it can be recognised when pages are compared.
    old.Pages = HonestFile::PageMap {{StoreKeyOf(1), {1}}, {StoreKeyOf(2), {2}}, {StoreKeyOf(3), {3}}, {StoreKeyOf(4), {4}},
        {"page-image:ab", {5}}};
    const std::vector<std::string> fourLines = RefreshLines({1, 2, 3, 4});
    const std::vector<std::string> threeLines = RefreshLines({1, 2, 3});
    const std::vector<std::string> withoutTwoThree = RefreshLines({1, 4});

    struct Case {
        const char* name;
        HonestFile::PageMap pages;
        std::optional<std::int32_t> count;
        const std::vector<std::string>* lines;
        std::optional<std::string> failure;
    };
    // In the first row 5 pages become 3, and codes 1 and 4 and the picture each match an old page,
    // so 2 and 3 may go. In the second the count stays 5 while code 4 is gone. In the third 2
    // pages remain, but page 2 shows key 9, which the old map lacks, so the smaller count does not
    // excuse it.
    const std::vector<Case> cases {
        {"pages 2 and 3 deleted", {{StoreKeyOf(1), {1}}, {StoreKeyOf(4), {2}}, {"page-image:ab", {3}}}, 3, &withoutTwoThree, {}},
        {"page 4 no longer decodes", {{StoreKeyOf(1), {1}}, {StoreKeyOf(2), {2}}, {StoreKeyOf(3), {3}}, {"page-image:cd", {4}},
             {"page-image:ab", {5}}},
            5, &threeLines, "Не прочитана страница PDF 4"},
        {"a page changed its code", {{StoreKeyOf(1), {1}}, {StoreKeyOf(9), {2}}}, 2, &fourLines, "Не прочитана страница PDF 2"},
        {"nothing missing", *old.Pages, 5, &fourLines, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        StoreFixture fixture;
        fixture.store.SelectOrganisation(RefreshOrganisation);
        LoadRecord(fixture, old, {1, 2, 3, 4});
        auto input = RefreshOf("p", *row.lines);
        input.Pages = row.pages;
        input.PageCount = row.count;
        if (row.failure) {
            try {
                HonestFiles::Refresh(input, fixture.store);
                ADD_FAILURE() << "refreshed";
            } catch (const Tamsel::InvalidDataError& error) {
                EXPECT_EQ(std::string(error.what()), *row.failure);
            }
            // In the row of the undecoded page code 4 is absent from the lines, so finding it here
            // shows that nothing was dropped before the failure.
            EXPECT_TRUE(Holds(fixture, 4));
            continue;
        }
        HonestFiles::Refresh(input, fixture.store);
        EXPECT_EQ(StoredRecord(fixture, "p").PageCount, row.count);
        // Comparing the pointers tells the two succeeding rows apart: with all four lines code 2
        // stays, with pages 2 and 3 deleted it goes.
        EXPECT_EQ(Holds(fixture, 2), row.lines == &fourLines);
    }
}

TEST(CodeFileRefresh, WholePagesRemovedMatchesEachNewPageToADistinctOldOne)
{
    HonestFile old;
    old.Pages = HonestFile::PageMap {{"k1", {1}}, {"k2", {2, 3}}, {"page-image:x", {4}}};
    struct Case {
        const char* name;
        std::optional<std::int32_t> oldCount;
        HonestFile::PageMap pages;
        std::optional<std::int32_t> count;
        bool removed;
    };
    // The old pages read k1, k2, k2, image. Leaving k1, k2, image uses three different old pages,
    // so one k2 page was removed. Showing k1 on pages 1 and 2 fails although 2 is below 4, because
    // only one old page held k1. In the sixth row page 2 has no key while the four old pages all
    // have one, so it matches nothing; with the old count unknown such a page is let through.
    const std::vector<Case> cases {
        {"one of two equal pages gone", 4, {{"k1", {1}}, {"k2", {2}}, {"page-image:x", {3}}}, 3, true},
        {"same page count", 4, {{"k1", {1}}, {"k2", {2, 3}}}, 4, false},
        {"no pages left", 4, {}, 0, false},
        {"a page shown twice more than before", 4, {{"k1", {1, 2}}}, 2, false},
        {"new keys of unknown codes do not count", 4, {{"k1", {1}}, {"new", {2}}, {"page-image:x", {2}}}, 2, true},
        {"an empty page while the old count is known", 4, {{"k1", {1}}, {"k2", {3}}}, 3, false},
        {"an empty page while the old count is unknown", std::nullopt, {{"k1", {1}}, {"k2", {3}}}, 3, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        old.PageCount = row.oldCount;
        EXPECT_EQ(HonestFiles::RemovedWholePages(old, row.pages, row.count), row.removed);
    }
}

TEST(CodeFileLists, CodesOfNoListedSourceGatherInTheEarlierEntryFirst)
{
    StoreFixture fixture;
    fixture.store.SelectOrganisation(RefreshOrganisation);
    LoadRecord(fixture, RefreshRecord("a"), {1, 2});
    EXPECT_EQ(HonestFiles::WithEarlier(fixture.store).size(), 1U) << "every code belongs to a";

    fixture.store.Import("typed", RefreshLines({5, 6}), {});
    const auto files = HonestFiles::WithEarlier(fixture.store);
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(files[0].Id, "earlier");
    EXPECT_EQ(files[0].Name, "Загружено раньше");
    // Codes 5 and 6 have no file record, so they are listed under their product in the earlier
    // entry, while 1 and 2 stay with a.
    EXPECT_EQ(files[0].Keys.at(StoreGtin), (std::vector<std::string> {StoreKeyOf(5), StoreKeyOf(6)}));
    EXPECT_EQ(files[1].Id, "a");
}

TEST(CodeFileLists, AKeyAFileListsUnderAnotherGtinStillBelongsToThatFile)
{
    StoreFixture fixture;
    fixture.store.SelectOrganisation(RefreshOrganisation);
    fixture.store.Import("typed", RefreshLines({1, 2, 3}), {});
    // Older records are not always filed by the code's own product: the key counts wherever it stands.
    HonestFile odd = RefreshRecord("odd");
    odd.Keys["04600000000008"] = {StoreKeyOf(2)};
    odd.Keys[StoreGtin] = {StoreKeyOf(3), StoreKeyOf(9)};
    {
        // The record goes straight into the store's data, so its odd key lists are saved without
        // passing through an import. Key 9 names a code the store does not hold and must not show
        // up in the earlier entry.
        const auto content = fixture.store.ReadForChange();
        content->Files.push_back(odd);
        fixture.store.Write(content, false);
    }
    const auto files = HonestFiles::WithEarlier(fixture.store);
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(files[0].Id, "earlier");
    // Code 2 is claimed through the foreign product number and 3 through its own, which leaves
    // only 1.
    EXPECT_EQ(files[0].Keys, (HonestFile::KeyLists {{StoreGtin, {StoreKeyOf(1)}}}));
}

TEST(CodeFileLists, CountsTellTheFreeCodesOfEachProductOfTheFile)
{
    StoreFixture fixture;
    fixture.store.SelectOrganisation(RefreshOrganisation);
    LoadRecord(fixture, RefreshRecord("a"), {1, 2, 3});
    {
        const auto content = fixture.store.ReadForChange();
        auto* printed = content->Products[0].Codes.Find(StoreKeyOf(2));
        printed->State = "printed";
        printed->PrintedAt = Tamsel::OffsetDateTime::Now();
        fixture.store.Write(content, false);
    }
    Tamsel::LoadedFilesCache cache(fixture.store);
    // This reference must outlive the damage below, so StoredRecord is not called again: it would
    // reread the store and replace the list the record lives in.
    const HonestFile& record = StoredRecord(fixture, "a");
    EXPECT_EQ(cache.Counts(record), (std::vector<HonestFiles::ProductCount> {{StoreGtin, 2, 3}}));

    // A damaged store counts nothing free, and the cache follows the file's new generation.
    fixture.Plain("{ damaged");
    EXPECT_EQ(cache.Counts(record), (std::vector<HonestFiles::ProductCount> {{StoreGtin, 0, 3}}));
}

TEST(CodeFileLists, TheCacheAnswersAnUnchangedStoreWithTheSameListAndFollowsAWrite)
{
    StoreFixture fixture;
    fixture.store.SelectOrganisation(RefreshOrganisation);
    LoadRecord(fixture, RefreshRecord("a"), {1});
    Tamsel::LoadedFilesCache cache(fixture.store);
    const auto first = cache.Files();
    // Equality compares the returned pointers, not the lists, so it holds only if the cache hands
    // out the same object again.
    EXPECT_EQ(cache.Files(), first) << "no second walk over the keys";

    LoadRecord(fixture, RefreshRecord("b"), {2});
    const auto second = cache.Files();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->size(), 2U);
    // Codes 1 and 2 are of one product, so its free count sums over both files.
    EXPECT_EQ(cache.Products()->at(0).Free, 2);
}
