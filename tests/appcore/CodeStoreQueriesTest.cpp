// The store's questions about products, free codes, typed codes and loaded files, always for the
// organisation chosen now.
#include "CodeStoreTestSupport.h"

#include "appcore/codes/store/LoadedFilesCache.h"
#include "appcore/codes/store/StoreAnswer.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

namespace {

using CodeStoreTests::StoreCodeText;
using CodeStoreTests::StoreFixture;
using CodeStoreTests::StoreGtin;
using CodeStoreTests::StoreKeyOf;
using Tamsel::HonestCodeStore;
using Tamsel::HonestFile;
using Tamsel::HonestProduct;

constexpr const char* QueriedOrganisation = "7707083893";
constexpr const char* OtherOrganisation = "500100732259";
// QueriedStore never adds this product, so it serves as the unknown one until a test adds it
// itself.
constexpr const char* PackGtin = "04607004650666";

// The defaults describe an ordinary free code of the chosen organisation, so a test writes {1} and
// names only what differs.
struct QueriedCode {
    int n;
    std::string owner = QueriedOrganisation;
    std::string state = "free";
    bool remark = false;
    bool test = false;
    bool conflict = false;
    std::string pool = {};
};

// A store of one product "Чай" with the given codes.
void QueriedStore(const StoreFixture& fixture, const std::vector<QueriedCode>& codes, bool pooled = false)
{
    // The content is built from nothing and replaces the whole store, including its file records,
    // so QueriedFiles has to be called after this.
    auto content = std::make_shared<HonestCodeStore::Data>();
    content->Organisation = QueriedOrganisation;
    if (pooled) {
        // A section with just a salt is enough to make this a pooled store.
        content->Pool = Orvane::Core::Json {{"salt", "s"}};
    }
    HonestCodeStore::Product product;
    product.Gtin = StoreGtin;
    product.Name = "Чай";
    for (const QueriedCode& code : codes) {
        HonestCodeStore::Entry entry;
        entry.Code = StoreCodeText(code.n);
        entry.Owner = code.owner;
        entry.State = code.state;
        // The job and the print time are filled only for the states they belong to, so that an
        // entry does not contradict itself.
        if (code.state == "reserved") {
            entry.Job = "print-0123456789abcdef0123456789abcdef";
        }
        if (code.state == "printed") {
            entry.PrintedAt = Tamsel::OffsetDateTime::Now();
        }
        entry.Remark = code.remark;
        entry.Test = code.test;
        entry.Conflict = code.conflict;
        entry.Pool = code.pool;
        product.Codes.Add(StoreKeyOf(code.n), std::move(entry));
    }
    content->Products.push_back(std::move(product));
    fixture.store.Write(content, false);
}

// Builds a record whose keys all belong to the one product. With no codes the product does not
// appear in Keys at all, so at(StoreGtin) would throw on such a record.
HonestFile QueriedFile(const std::string& id, std::vector<int> codes)
{
    HonestFile file;
    file.Id = id;
    file.Name = id + ".txt";
    file.Organisation = QueriedOrganisation;
    for (const int n : codes) {
        file.Keys[StoreGtin].push_back(StoreKeyOf(n));
    }
    return file;
}

// Replaces the file records and keeps the codes, by reading the store, changing the copy and
// writing it back.
void QueriedFiles(const StoreFixture& fixture, std::vector<HonestFile> files)
{
    const auto content = fixture.store.ReadForChange();
    content->Files = std::move(files);
    fixture.store.Write(content, false);
}

// Writes the older list that lies beside the store. Encode appends the array to the text already
// there, so the opening is put in first and the closing brace added last.
void LegacyList(const StoreFixture& fixture, const std::vector<HonestFile>& files)
{
    std::string list = R"({"version":1,"files":)";
    Tamsel::HonestFiles::Encode(list, files);
    fixture.folder.Write("profile/honest-files.json", list + "}");
}

// Turns code numbers into their full texts, in the order given, for comparing with lists of free
// codes.
std::vector<std::string> QueriedTexts(std::initializer_list<int> codes)
{
    std::vector<std::string> texts;
    for (const int n : codes) {
        texts.push_back(StoreCodeText(n));
    }
    return texts;
}

// Only InvalidDataError is turned into text; another exception escapes and fails the test. The
// fixed answer makes a missing failure show up in the comparison.
std::string QueriedFailure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Tamsel::InvalidDataError& error) {
        return error.what();
    }
    return "no failure";
}

}

// Ordinary and re-marking codes are separate stocks of one product, and codes of other
// organisations belong to neither.
TEST(CodeStoreQueries, ProductsCountEachStockOfTheChosenOrganisation)
{
    StoreFixture fixture;
    QueriedStore(fixture, {{1}, {2, QueriedOrganisation, "printed"}, {3, QueriedOrganisation, "free", true},
        {4, QueriedOrganisation, "reserved"}, {5, OtherOrganisation}, {6, QueriedOrganisation, "free", false, true},
        {7, QueriedOrganisation, "free", false, false, true}, {8, QueriedOrganisation, "reserved", true}});
    // Codes 1, 2, 4, 6 and 7 make the ordinary total of 5, but only code 1 is free: the test code
    // 6 and the conflicting code 7 count in the total alone. Codes 3 and 8 make the re-marking
    // stock of 2, one free and one reserved. Code 5 has another owner.
    const std::vector<HonestProduct> expected {
        {StoreGtin, "Чай", 5, 1, 1, 1, false},
        {StoreGtin, "Чай · перемаркировка", 2, 1, 0, 1, true},
    };
    EXPECT_EQ(fixture.store.Products(), expected);
    EXPECT_EQ(*fixture.store.FreeCodes(StoreGtin, false), QueriedTexts({1}));
    EXPECT_EQ(*fixture.store.FreeCodes(StoreGtin, true), QueriedTexts({3}));
    EXPECT_EQ(fixture.store.FreeKeys(StoreGtin, false), (std::set<std::string, std::less<>> {StoreKeyOf(1)}));
    // An unknown product gives an empty list that can be dereferenced, not a null pointer.
    EXPECT_TRUE(fixture.store.FreeCodes(PackGtin, false)->empty());
    EXPECT_EQ(fixture.store.NameOf(StoreGtin), "Чай");

    // The same codes are now seen from the other side: only code 5 remains, and no re-marking row
    // appears for a stock without codes.
    fixture.store.SelectOrganisation(OtherOrganisation);
    EXPECT_EQ(fixture.store.Products(), (std::vector<HonestProduct> {{StoreGtin, "Чай", 1, 1, 0, 0, false}}));
    EXPECT_EQ(*fixture.store.FreeCodes(StoreGtin, false), QueriedTexts({5}));
    fixture.store.SelectOrganisation("нет такой");
    EXPECT_TRUE(fixture.store.Products().empty());
    EXPECT_EQ(fixture.store.NameOf(StoreGtin), std::nullopt) << "no code of the organisation";
    // This question ignores the chosen organisation, so all eight codes are still there.
    EXPECT_EQ(fixture.store.KeysByProduct().at(StoreGtin).size(), 8U) << "any owner, any state";
}

TEST(CodeStoreQueries, APooledStoreHandsOutOnlyCodesTakenFromThePool)
{
    StoreFixture fixture;
    // Code 1 was taken from the pool, code 2 is local and code 3 is marked "out". All three are in
    // state "free", so only the pool mark separates them.
    QueriedStore(fixture, {{1, QueriedOrganisation, "free", false, false, false, "taken"}, {2}, {3, QueriedOrganisation, "free", false, false, false, "out"}},
        true);
    EXPECT_EQ(*fixture.store.FreeCodes(StoreGtin, false), QueriedTexts({1}));
    // In a store without a pool the same unknown code is printable, as the test of typed codes
    // shows.
    EXPECT_FALSE(fixture.store.CanUseLiteral(StoreCodeText(9))) << "a pooled store prints only its own codes";
    EXPECT_TRUE(fixture.store.CanUseLiteral(StoreCodeText(1)));
    EXPECT_FALSE(fixture.store.CanUseLiteral(StoreCodeText(2)));
}

TEST(CodeStoreQueries, TheOrganisationIsWrittenOnlyWhenItChanges)
{
    StoreFixture fixture;
    QueriedStore(fixture, {{1}});
    // The text of the file is kept to prove that choosing the same organisation again writes
    // nothing.
    const std::string before = fixture.FileText();
    fixture.store.SelectOrganisation(QueriedOrganisation);
    EXPECT_EQ(fixture.FileText(), before);
    fixture.store.SelectOrganisation(OtherOrganisation);
    EXPECT_EQ(fixture.store.Organisation(), OtherOrganisation);
}

TEST(CodeStoreQueries, TheMatrixKindFollowsTheFirstOrdinaryCode)
{
    StoreFixture fixture;
    // With nothing stored yet the question must still be answered, and the GS1 kind is the
    // default.
    EXPECT_EQ(fixture.store.MatrixKind(StoreGtin), "gs1DataMatrix") << "no store at all";
    QueriedStore(fixture, {{1}});
    {
        // The inner block gives up this changeable copy before the questions below are asked.
        const auto content = fixture.store.ReadForChange();
        HonestCodeStore::Product pack;
        pack.Gtin = PackGtin;
        HonestCodeStore::Entry entry;
        // This code starts with the GTIN itself, without the "01" before it and the "21" after it
        // that StoreCodeText has. That form is what leads to the plain kind.
        entry.Code = std::string(PackGtin) + "ABC!def12345678";
        entry.Owner = QueriedOrganisation;
        pack.Codes.Add(HonestCodeStore::StoredKey(entry.Code), std::move(entry));
        content->Products.push_back(std::move(pack));
        fixture.store.Write(content, false);
    }
    EXPECT_EQ(fixture.store.MatrixKind(PackGtin), "dataMatrix");
    EXPECT_EQ(fixture.store.MatrixKind(StoreGtin), "gs1DataMatrix");
    // A product the store does not hold falls back to the default as well.
    EXPECT_EQ(fixture.store.MatrixKind("04600000000008"), "gs1DataMatrix");
}

TEST(CodeStoreQueries, ATypedCodeIsPrintableOnlyAsAnAvailableCodeOfTheStore)
{
    StoreFixture fixture;
    QueriedStore(fixture, {{1}, {2, QueriedOrganisation, "printed"}, {3, QueriedOrganisation, "free", true},
        {4, OtherOrganisation}, {5}});
    // The serial S5 is that of code 5 but the ending differs, so both texts have the same key
    // while they are not the same code.
    const std::string other5 = std::string("01") + StoreGtin + "21S5\x1d" + "93WXYZ";
    struct Row {
        std::string code;
        bool printable;
    };
    // A code the store does not know is printable, and so is text that is no marking code at all.
    // A known code is refused once it is printed, kept for re-marking or owned by another
    // organisation.
    const Row rows[] = {
        {StoreCodeText(9), true},
        {StoreCodeText(1), true},
        {StoreCodeText(2), false},
        {StoreCodeText(3), false},
        {StoreCodeText(4), false},
        {"short", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(fixture.store.CanUseLiteral(row.code), row.printable);
    }

    // This question can also write: meeting a second text for a known key, it refuses the text and
    // marks the stored entry as conflicting.
    EXPECT_FALSE(fixture.store.CanUseLiteral(other5));
    const auto content = fixture.store.ReadQuery();
    EXPECT_TRUE(content->Products[0].Codes.Find(StoreKeyOf(5))->Conflict);
    // Taken after the mark was written, so the next questions can be shown to leave the file
    // alone.
    const std::string marked = fixture.FileText();
    EXPECT_FALSE(fixture.store.CanUseLiteral(other5));
    // The conflict blocks the store's own text too, since it is no longer clear which of the two
    // is right.
    EXPECT_FALSE(fixture.store.CanUseLiteral(StoreCodeText(5)));
    EXPECT_EQ(fixture.FileText(), marked) << "the conflict is written once";
}

TEST(CodeStoreQueries, AllFilesShowsALegacyRecordOnlyWhileTheStoreDoesNotKnowIt)
{
    StoreFixture fixture;
    QueriedStore(fixture, {{1}});
    QueriedFiles(fixture, {QueriedFile("both", {1}), QueriedFile("own", {})});
    // Both records have the id "both" but different names, so the names returned show which record
    // was used.
    HonestFile legacyBoth = QueriedFile("both", {});
    legacyBoth.Name = "legacy.txt";
    LegacyList(fixture, {QueriedFile("legacy", {}), legacyBoth, QueriedFile("gone", {})});
    {
        const auto content = fixture.store.ReadForChange();
        // An id remembered as removed hides its legacy record, though the record still stands in
        // the old list.
        content->RemovedLegacyFiles.insert("gone");
        fixture.store.Write(content, false);
    }
    std::vector<std::string> names;
    for (const HonestFile& file : fixture.store.AllFiles()) {
        names.push_back(file.Name);
    }
    // The legacy record unknown to the store comes first, then the store's own in their order. For
    // "both" the store's record wins.
    EXPECT_EQ(names, (std::vector<std::string> {"legacy.txt", "both.txt", "own.txt"}));

    fixture.folder.Write("profile/honest-files.json", "{");
    EXPECT_EQ(fixture.store.AllFiles().size(), 2U) << "a damaged legacy list shows nothing of its own";
}

// A removal without force is a question: it answers false and changes nothing while free codes
// would be lost with the file.
TEST(CodeStoreQueries, RemovingAFileTakesItsFreeCodesOnlyWhenForced)
{
    StoreFixture fixture;
    QueriedStore(fixture, {{1}, {2, QueriedOrganisation, "printed"}, {3, QueriedOrganisation, "reserved"},
        {4, QueriedOrganisation, "free", false, false, false, "taken"}, {5, QueriedOrganisation, "free", false, true}, {6}});
    QueriedFiles(fixture, {QueriedFile("f1", {1, 2, 3, 4, 5}), QueriedFile("f2", {6})});
    // The record passed in has no keys, so the codes to remove must come from the store's own
    // record of that id.
    const HonestFile file = QueriedFile("f1", {});
    const std::string before = fixture.FileText();
    EXPECT_FALSE(fixture.store.RemoveLoadedFile(file, false));
    EXPECT_EQ(fixture.FileText(), before);

    EXPECT_TRUE(fixture.store.RemoveLoadedFile(file, true));
    const auto content = fixture.store.ReadQuery();
    const auto& codes = content->Products[0].Codes;
    EXPECT_EQ(codes.Find(StoreKeyOf(1)), nullptr);
    // Printed, reserved, pool and test codes stay although their file goes, and code 6 stays
    // because it belongs to the other file.
    for (const int kept : {2, 3, 4, 5, 6}) {
        EXPECT_NE(codes.Find(StoreKeyOf(kept)), nullptr) << kept;
    }
    ASSERT_EQ(content->Files.size(), 1U);
    EXPECT_EQ(content->Files[0].Id, "f2");
    // The file is already gone, so this counts as success even without force.
    EXPECT_TRUE(fixture.store.RemoveLoadedFile(file, false)) << "nothing left to do";
}

TEST(CodeStoreQueries, RemovingALegacyFileRemembersItsIdAndStaleViewsAreRefused)
{
    StoreFixture fixture;
    QueriedStore(fixture, {{1}});
    LegacyList(fixture, {QueriedFile("legacy", {1})});
    // A legacy file is protected in the same way: its code 1 is still free, so nothing happens
    // without force.
    EXPECT_FALSE(fixture.store.RemoveLoadedFile(QueriedFile("legacy", {}), false));
    EXPECT_TRUE(fixture.store.RemoveLoadedFile(QueriedFile("legacy", {}), true));
    // The old list is not what hides the file afterwards; the remembered id is, and without it the
    // record would appear again.
    EXPECT_TRUE(fixture.store.ReadQuery()->RemovedLegacyFiles.contains("legacy"));
    EXPECT_TRUE(fixture.store.ReadQuery()->Products[0].Codes.empty());
    EXPECT_TRUE(fixture.store.AllFiles().empty());

    // The organisation differs from the one recorded under this id, so the caller's view is taken
    // as out of date, and force does not override that.
    HonestFile foreign = QueriedFile("legacy", {});
    foreign.Organisation = OtherOrganisation;
    EXPECT_EQ(QueriedFailure([&] { fixture.store.RemoveLoadedFile(foreign, true); }), "Данные изменились. Повторите действие");
    // The list must be an object, not an array. Removal stops on an unreadable list, whereas
    // AllFiles merely shows nothing from it.
    fixture.folder.Write("profile/honest-files.json", "[]");
    EXPECT_EQ(QueriedFailure([&] { fixture.store.RemoveLoadedFile(QueriedFile("x", {}), true); }),
        "Список файлов кодов не читается");
}

TEST(CodeStoreQueries, ANameIsNoneWhenTheStoreCannotBeRead)
{
    StoreFixture fixture;
    fixture.Plain("{");
    // A name is only a help for display, so an unreadable store gives none, while a question about
    // stock must fail aloud.
    EXPECT_EQ(fixture.store.NameOf(StoreGtin), std::nullopt);
    EXPECT_THROW(fixture.store.Products(), Tamsel::InvalidDataError);
}

// The answers of an unchanged store are kept; every write must be seen at the next question.
TEST(CodeStoreQueries, KeptAnswersFollowEveryChangeOfTheStore)
{
    StoreFixture fixture;
    QueriedStore(fixture, {{1}});
    const auto first = fixture.store.FreeCodes(StoreGtin, false);
    // Two pointers are compared here, so this demands the very same list object and not just equal
    // content.
    EXPECT_EQ(fixture.store.FreeCodes(StoreGtin, false), first) << "the same list while nothing changed";
    EXPECT_EQ(fixture.store.Products().at(0).Free, 1);

    fixture.store.Import("codes.txt", QueriedTexts({2}), {});
    // The import must make the kept answer stale; a new list is built with both codes.
    EXPECT_EQ(*fixture.store.FreeCodes(StoreGtin, false), QueriedTexts({1, 2}));
    EXPECT_EQ(fixture.store.Products().at(0).Free, 2);
    // The first list is still held by the caller, so it must have been replaced and not extended
    // in place.
    EXPECT_EQ(*first, QueriedTexts({1})) << "a list handed out never changes";

    fixture.store.SelectOrganisation(OtherOrganisation);
    // Changing the organisation is a write as well, and every kept answer depends on it.
    EXPECT_TRUE(fixture.store.Products().empty());
    EXPECT_TRUE(fixture.store.FreeCodes(StoreGtin, false)->empty());
}

// The data panel asks the answer instead of the store: every question must come out as the store's
// own, over free, printed, reserved, foreign, re-marking and shared keys, and a damaged store
// answers nothing.
TEST(CodeStoreQueries, ThePanelsAnswerAgreesWithTheStoresOwnQueries)
{
    StoreFixture fixture;
    QueriedStore(fixture, {{1}, {2, QueriedOrganisation, "printed"}, {3, QueriedOrganisation, "free", true},
        {4, QueriedOrganisation, "reserved"}, {5, OtherOrganisation}, {6}, {7, QueriedOrganisation, "free", true}});
    // Code 3 is listed in both files, and the ordinary code 6 stands in a file marked for
    // re-marking. The stock must follow the code and not the file.
    HonestFile remarked = QueriedFile("remarked", {3, 6, 7});
    remarked.Remark = true;
    QueriedFiles(fixture, {QueriedFile("first", {1, 2, 3, 4, 5}), remarked});
    Tamsel::LoadedFilesCache cache(fixture.store);
    // The answer is read once, and the store is not changed until all comparisons with it are
    // done.
    const Tamsel::StoreAnswer answer = Tamsel::StoreAnswer::Read(cache);

    EXPECT_EQ(answer.Products(), fixture.store.Products());
    std::vector<const HonestFile*> files;
    for (const HonestFile& file : *answer.Files()) {
        // The pointers lead into the list behind the answer and can be used only while that list
        // lives.
        files.push_back(&file);
        EXPECT_EQ(answer.Counts(file), Tamsel::HonestFiles::Counts(file, fixture.store)) << file.Id;
    }
    ASSERT_EQ(files.size(), 2U);
    for (const bool remark : {false, true}) {
        SCOPED_TRACE(remark);
        EXPECT_EQ(answer.FreeCount(StoreGtin, remark), static_cast<std::int64_t>(fixture.store.FreeCodes(StoreGtin, remark)->size()));
        // Both files list code 3: counted once.
        std::set<std::string, std::less<>> listed;
        for (const HonestFile* file : files) {
            // Taking the keys into a set joins the two files to codes 1 to 7, so the shared code 3
            // appears once.
            listed.insert(file->Keys.at(StoreGtin).begin(), file->Keys.at(StoreGtin).end());
        }
        const std::set<std::string, std::less<>> free = fixture.store.FreeKeys(StoreGtin, remark);
        // Of the seven listed codes, 1 and 6 are free in the ordinary stock and 3 and 7 in the
        // re-marking stock, so 2 is expected both times.
        const auto expected = std::count_if(listed.begin(), listed.end(), [&free](const std::string& key) { return free.contains(key); });
        EXPECT_EQ(answer.FreeAmong(files, StoreGtin, remark), expected);
        EXPECT_EQ(answer.FreeAmong(std::span(files).first(1), PackGtin, remark), 0);
        // No files given means no keys, not every key.
        EXPECT_EQ(answer.FreeAmong({}, StoreGtin, remark), 0);
    }
    EXPECT_EQ(answer.FreeAmong(std::span(files).last(1), StoreGtin, false), 1) << "only the keys of the files given: code 6";
    EXPECT_EQ(answer.FreeAmong(std::span(files).first(1), StoreGtin, false), 1) << "code 1 of the first file";
    EXPECT_EQ(answer.FreeAmong(std::span(files).first(1), StoreGtin, true), 1) << "code 3 of the first file";
    EXPECT_EQ(answer.FreeCount(PackGtin, false), 0);
    // The first free code is that of the ordinary stock, and it must be the one the store would
    // show next.
    EXPECT_EQ(answer.FirstFree(StoreGtin), fixture.store.Peek(StoreGtin, 1).front());
    EXPECT_EQ(answer.FirstFree(PackGtin), std::nullopt);

    // The file is damaged only now, and a second cache reads it. Every question then has an empty
    // answer instead of an exception, and the file list is empty but not null.
    fixture.Plain("{");
    Tamsel::LoadedFilesCache damaged(fixture.store);
    const Tamsel::StoreAnswer none = Tamsel::StoreAnswer::Read(damaged);
    EXPECT_TRUE(none.Files()->empty());
    EXPECT_TRUE(none.Products().empty());
    EXPECT_EQ(none.FreeCount(StoreGtin, false), 0);
    EXPECT_EQ(none.FirstFree(StoreGtin), std::nullopt);
}
