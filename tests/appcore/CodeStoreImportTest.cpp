// Import of code lists into the store: new, repeated and clashing codes, the loaded file's record
// kept and re-read, the code limit, and the skipped lines as the user reads them.
#include "CodeStoreTestSupport.h"

#include "appcore/codes/store/StoreSize.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

namespace {

using CodeStoreTests::ClockScope;
using CodeStoreTests::StoreCodeText;
using CodeStoreTests::StoreFixture;
using CodeStoreTests::StoreGtin;
using CodeStoreTests::StoreKeyOf;
using Tamsel::HonestCodeStore;
using Tamsel::HonestFile;
using Tamsel::HonestImport;

constexpr const char* ImportOrganisation = "7707083893";

// The same key as StoreCodeText(n), another check part.
std::string ImportOtherText(int n)
{
    // The key ends before the separator, so a changed check part leaves it the same. The separator
    // is a literal of its own because a hex escape takes all hex digits that follow it: "\x1d93"
    // would be read as one number.
    return std::string("01") + StoreGtin + "21S" + std::to_string(n) + "\x1d" + "93WXYZ";
}

// Source is the path a list was loaded from. Tests about a second load pass it, since a later load
// of the same kind from the same path is joined to the earlier record.
HonestFile ImportRecord(const std::string& id, const std::string& source = {})
{
    HonestFile file;
    file.Id = id;
    file.Name = "codes.txt";
    file.Organisation = ImportOrganisation;
    file.Source = source;
    return file;
}

HonestImport ImportLines(const StoreFixture& fixture, const std::vector<std::string>& lines,
    HonestCodeStore::ImportOptions options = {})
{
    return fixture.store.Import("codes.txt", lines, options);
}

HonestCodeStore::ImportOptions ImportWithFile(const HonestFile& file)
{
    HonestCodeStore::ImportOptions options;
    options.File = file;
    return options;
}

// Looks into the first product only, which is enough because these lists use one GTIN. nullptr
// stands for an empty store or an unknown key. The pointer leads into the content, so the caller
// must hold the content for as long as it uses the entry.
const HonestCodeStore::Entry* ImportedEntry(const HonestCodeStore::Data& content, int n)
{
    return content.Products.empty() ? nullptr : content.Products[0].Codes.Find(StoreKeyOf(n));
}

// Chooses the organisation the imports without a file record give their codes to.
void ImportOrganisationChosen(const StoreFixture& fixture)
{
    fixture.store.SelectOrganisation(ImportOrganisation);
}

}

TEST(CodeStoreImport, CodeLinesLoseCarriageReturnsAndOneEnclosingPairOfQuotes)
{
    // The order of steps matters: carriage returns at both ends go first, then one enclosing pair
    // of quotes, and doubled quotes inside that pair become one, so "co""de" gives co"de. A lone
    // quote is no pair and stays. Spaces, and a carriage return in the middle, belong to the code.
    const std::pair<std::string, std::string> rows[] = {
        {"\r\rcode\r", "code"},
        {" code ", " code "},
        {"\"co\"\"de\"", "co\"de"},
        {"\"\"", ""},
        {"\"", "\""},
        {"\"code", "\"code"},
        {"\r\"code\"\r", "code"},
        {"co\rde", "co\rde"},
    };
    for (const auto& [line, text] : rows) {
        SCOPED_TRACE(line);
        EXPECT_EQ(HonestCodeStore::CodeLine(line), text);
    }
}

TEST(CodeStoreImport, OneListIsCountedLineByLine)
{
    const std::string repeat = "повтор: тот же код, что и в 1-й строке";
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        int accepted;
        std::vector<HonestImport::LineError> errors;
    };
    // Line numbers start at 1, and a repetition names the line where the key came first, even if
    // the text differs. An empty line is an error only when it isn't the last.
    const Row rows[] = {
        {"a trailing empty line is no error", {StoreCodeText(1), StoreCodeText(2), ""}, 2, {}},
        {"an empty line inside is", {StoreCodeText(1), "", StoreCodeText(2)}, 2, {{"не код GS1", 2}}},
        {"a repeated code counts once", {StoreCodeText(1), StoreCodeText(2), StoreCodeText(1)}, 2, {{repeat, 3}}},
        {"the same key with another text", {StoreCodeText(1), ImportOtherText(1)}, 1, {{repeat, 2}}},
        {"quoted lines and carriage returns", {"\"" + StoreCodeText(1) + "\"", StoreCodeText(2) + "\r"}, 2, {}},
        {"only an empty line", {""}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new store, or codes left by an earlier row would be counted as known.
        StoreFixture fixture;
        const HonestImport result = ImportLines(fixture, row.lines);
        EXPECT_EQ(result.AcceptedTotal(), row.accepted);
        EXPECT_EQ(result.Errors, row.errors);
        EXPECT_EQ(result.Lines, static_cast<int>(row.lines.size()));
        // Repeated counts codes the store already held. Repetitions within the list are line
        // errors instead, so it stays 0 here.
        EXPECT_EQ(result.Repeated, 0);
    }
}

TEST(CodeStoreImport, NewCodesAreFreeUnderTheirProductWithAJournalLine)
{
    ClockScope clock;
    StoreFixture fixture;
    ImportOrganisationChosen(fixture);
    const HonestImport result = ImportLines(fixture, {StoreCodeText(1), "мусор", StoreCodeText(2)});
    EXPECT_EQ(result.Accepted, (std::map<std::string, int, std::less<>> {{StoreGtin, 2}}));

    const auto content = fixture.store.ReadQuery();
    ASSERT_EQ(content->Products.size(), 1U);
    EXPECT_EQ(content->Products[0].Name, "Название не указано");
    const HonestCodeStore::Entry* entry = ImportedEntry(*content, 2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Code, StoreCodeText(2));
    EXPECT_EQ(entry->State, "free");
    EXPECT_EQ(entry->Owner, ImportOrganisation);
    EXPECT_TRUE(entry->Pool.empty());
    EXPECT_EQ(content->Journal.back().Text, "Загружено 2 из файла «codes.txt», с ошибками 1");
}

TEST(CodeStoreImport, KnownCodesAreCountedAndClashingOnesMarked)
{
    StoreFixture fixture;
    ImportOrganisationChosen(fixture);
    ImportLines(fixture, {StoreCodeText(1), StoreCodeText(2), StoreCodeText(3)});
    {
        const auto content = fixture.store.ReadForChange();
        content->Products[0].Codes.Find(StoreKeyOf(2))->State = "printed";
        content->Products[0].Codes.Find(StoreKeyOf(3))->Owner = "500100732259";
        fixture.store.Write(content, false);
    }
    const std::string before = fixture.FileText();
    // Three lines hold two known keys, so Repeated is 2. Printed counts those of them that are
    // printed, here code 2. The second mention of code 1 adds to neither.
    const HonestImport repeated = ImportLines(fixture, {StoreCodeText(1), StoreCodeText(2), StoreCodeText(1)});
    EXPECT_EQ(repeated.Repeated, 2);
    EXPECT_EQ(repeated.Printed, 1);
    EXPECT_EQ(repeated.AcceptedTotal(), 0);
    EXPECT_EQ(fixture.FileText(), before) << "only known codes, no file record: nothing written";

    // A clash is no line error: it is counted as repeated and marked on the stored entry, whose
    // text isn't replaced. Code 1 arrives with another check part; code 3 arrives with the same
    // text for the selected organisation, while its entry has another owner.
    const HonestImport clash = ImportLines(fixture, {ImportOtherText(1), StoreCodeText(3)});
    EXPECT_EQ(clash.Repeated, 2);
    EXPECT_TRUE(clash.Errors.empty());
    const auto content = fixture.store.ReadQuery();
    EXPECT_TRUE(ImportedEntry(*content, 1)->Conflict) << "another text under its key";
    EXPECT_EQ(ImportedEntry(*content, 1)->Code, StoreCodeText(1));
    EXPECT_TRUE(ImportedEntry(*content, 3)->Conflict) << "another owner";
    EXPECT_FALSE(ImportedEntry(*content, 2)->Conflict);

    HonestFile remark = ImportRecord("re-marking");
    // The mark is set even though code 2 is already printed, and the file record makes the import
    // write, unlike the import of known codes above.
    remark.Remark = true;
    const HonestImport marked = ImportLines(fixture, {StoreCodeText(2)}, ImportWithFile(remark));
    EXPECT_EQ(marked.Repeated, 1);
    EXPECT_TRUE(ImportedEntry(*fixture.store.ReadQuery(), 2)->Remark) << "a known code joins the re-marking stock";
}

TEST(CodeStoreImport, ATestFileTakesPooledCodesOutOfThePool)
{
    StoreFixture fixture;
    ImportOrganisationChosen(fixture);
    ImportLines(fixture, {StoreCodeText(1)});
    {
        const auto content = fixture.store.ReadForChange();
        content->Pool = Orvane::Core::Json {{"salt", "s"}};
        auto* entry = content->Products[0].Codes.Find(StoreKeyOf(1));
        entry->Pool = "taken";
        entry->PoolJob = "job-1";
        fixture.store.Write(content, false);
    }
    HonestFile file = ImportRecord("a1");
    file.Test = true;
    // Marking the known code as a test code has to clear its pool state in the same import, since
    // the reader refuses a store in which a test code has one.
    ImportLines(fixture, {StoreCodeText(1), StoreCodeText(2)}, ImportWithFile(file));
    HonestCodeStore::ImportOptions plain;
    ImportLines(fixture, {StoreCodeText(3)}, plain);
    const auto content = fixture.store.ReadQuery();
    const auto* known = ImportedEntry(*content, 1);
    EXPECT_TRUE(known->Test);
    EXPECT_TRUE(known->Pool.empty());
    EXPECT_TRUE(known->PoolJob.empty());
    EXPECT_TRUE(ImportedEntry(*content, 2)->Test);
    EXPECT_TRUE(ImportedEntry(*content, 2)->Pool.empty()) << "a test code never enters the pool";
    EXPECT_EQ(ImportedEntry(*content, 3)->Pool, "out") << "a new code of a pooled store waits to be shared";
}

TEST(CodeStoreImport, ALoadFromTheSameSourceReplacesTheRecordWithTheUnionOfKeys)
{
    StoreFixture fixture;
    // Three loads come from one path: codes 1 and 2, then 5 as re-marking, then 2 and 3. The third
    // joins the first record and not the second, because their Remark marks differ.
    ImportLines(fixture, {StoreCodeText(1), StoreCodeText(2)}, ImportWithFile(ImportRecord("old", "/home/u/codes.txt")));
    HonestFile other = ImportRecord("other", "/home/u/codes.txt");
    other.Remark = true;
    ImportLines(fixture, {StoreCodeText(5)}, ImportWithFile(other));
    ImportLines(fixture, {StoreCodeText(2), StoreCodeText(3)}, ImportWithFile(ImportRecord("new", "/home/u/codes.txt")));

    const auto content = fixture.store.ReadQuery();
    ASSERT_EQ(content->Files.size(), 2U) << "a re-marking file of the same path stays apart";
    EXPECT_EQ(content->Files[0].Id, "other");
    // The joined record keeps its old id, not the one passed with the new load, and moves to the
    // end of the list.
    EXPECT_EQ(content->Files[1].Id, "old");
    // The keys of the new load come first, 2 and 3, then the one only the old load had, 1. Code 2
    // was in both and is listed once.
    EXPECT_EQ(content->Files[1].Keys.at(StoreGtin), (std::vector<std::string> {StoreKeyOf(2), StoreKeyOf(3), StoreKeyOf(1)}));
    EXPECT_TRUE(ImportedEntry(*content, 5)->Remark);
}

TEST(CodeStoreImport, AReReadRemovesOnlyTheFreeCodesNobodyElseKeeps)
{
    StoreFixture fixture;
    const HonestFile file = ImportRecord("f1", "/home/u/a.txt");
    // Code by code, the second reading goes like this: 1 is listed again, 2 is reserved by then, 3
    // also belongs to f2, 4 is in Keep, 5 has nothing to hold it and is removed, and 6 is new. Of
    // those no longer listed, only the reserved 2 counts as kept.
    ImportLines(fixture, {StoreCodeText(1), StoreCodeText(2), StoreCodeText(3), StoreCodeText(4), StoreCodeText(5)},
        ImportWithFile(file));
    ImportLines(fixture, {StoreCodeText(3)}, ImportWithFile(ImportRecord("f2")));
    {
        const auto content = fixture.store.ReadForChange();
        auto* reserved = content->Products[0].Codes.Find(StoreKeyOf(2));
        reserved->State = "reserved";
        reserved->Job = "print-0123456789abcdef0123456789abcdef";
        fixture.store.Write(content, false);
    }
    const std::set<std::string, std::less<>> keep {StoreKeyOf(4)};
    std::pair<int, int> counts {-1, -1};
    HonestCodeStore::ImportOptions options = ImportWithFile(file);
    // The options hold only the address of the set, so the set has to live until the import is
    // done.
    options.Keep = &keep;
    options.Refreshed = [&counts](int removed, int kept) { counts = {removed, kept}; };
    const HonestImport result = ImportLines(fixture, {StoreCodeText(1), StoreCodeText(6)}, options);

    EXPECT_EQ(result.AcceptedTotal(), 1);
    EXPECT_EQ(counts, std::make_pair(1, 1)) << "5 removed, 2 kept; 3 and 4 are neither";
    const auto content = fixture.store.ReadQuery();
    EXPECT_EQ(ImportedEntry(*content, 5), nullptr);
    for (const int kept : {1, 2, 3, 4, 6}) {
        EXPECT_NE(ImportedEntry(*content, kept), nullptr) << kept;
    }
    const auto record = std::find_if(content->Files.begin(), content->Files.end(), [](const HonestFile& f) { return f.Id == "f1"; });
    ASSERT_NE(record, content->Files.end());
    // The record now lists the codes of the new reading, 1 and 6, followed by the reserved 2.
    // Codes 3 and 4 stay in the store but leave this record.
    EXPECT_EQ(record->Keys.at(StoreGtin), (std::vector<std::string> {StoreKeyOf(1), StoreKeyOf(6), StoreKeyOf(2)}));
}

TEST(CodeStoreImport, LinesACheckRefusesNeverReachTheStore)
{
    StoreFixture fixture;
    HonestCodeStore::ImportOptions options;
    // Check returns the reason for a refusal, or nullopt to accept. It gets the code already taken
    // apart, so it can judge by key, and its reason becomes the message of the line error.
    options.Check = [](const Tamsel::StoreCodeRules::Code& code) -> std::optional<std::string> {
        return code.Key == StoreKeyOf(2) ? std::optional<std::string>("код не из этого заказа") : std::nullopt;
    };
    const HonestImport result = ImportLines(fixture, {StoreCodeText(1), StoreCodeText(2)}, options);
    EXPECT_EQ(result.Errors, (std::vector<HonestImport::LineError> {{"код не из этого заказа", 2}}));
    EXPECT_EQ(ImportedEntry(*fixture.store.ReadQuery(), 2), nullptr);
}

// The limit counts the codes that still hold their text: erased printed keys do not count, and
// still refuse their code.
TEST(CodeStoreImport, TheCodeLimitCountsCodesWithTheirTextAndRefusesTheWholeList)
{
    ClockScope clock;
    StoreFixture fixture;
    {
        auto content = std::make_shared<HonestCodeStore::Data>();
        content->Organisation = ImportOrganisation;
        HonestCodeStore::Product product;
        product.Gtin = StoreGtin;
        // The 499,998 codes with text, the ten erased keys and the two codes still to come make
        // 500,010 entries, exactly the room asked for here.
        product.Codes.Reserve(HonestCodeStore::CodeLimit + 10);
        for (int n = 0; n < static_cast<int>(HonestCodeStore::CodeLimit) - 2; ++n) {
            HonestCodeStore::Entry entry;
            entry.Code = StoreCodeText(n);
            entry.Owner = ImportOrganisation;
            product.Codes.Add(StoreKeyOf(n), std::move(entry));
        }
        for (int n = -10; n < 0; ++n) {
            HonestCodeStore::Entry erased;
            erased.State = "printed";
            erased.PrintedAt = Tamsel::OffsetDateTime::Now();
            erased.Owner = ImportOrganisation;
            product.Codes.Add(StoreKeyOf(n), std::move(erased));
        }
        content->Products.push_back(std::move(product));
        fixture.store.Write(content, false);
    }
    // Serials -1 and -2 meet erased keys and add only to Repeated and Printed. The other two are
    // new and bring the count from 499,998 to 500,000. The carriage return after -2 shows that a
    // line is trimmed before its key is looked up.
    const HonestImport last = ImportLines(fixture, {StoreCodeText(-1), StoreCodeText(-2) + "\r", StoreCodeText(1'000'000),
        StoreCodeText(1'000'001)});
    EXPECT_EQ(last.AcceptedTotal(), 2) << "the 500,000th code is taken";
    EXPECT_EQ(last.Repeated, 2);
    EXPECT_EQ(last.Printed, 2) << "an erased key still refuses its code";

    const std::string before = fixture.FileText();
    try {
        ImportLines(fixture, {StoreCodeText(2'000'000)});
        ADD_FAILURE() << "one code more must fail";
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_STREQ(error.what(), "Нельзя загрузить больше 500\u00a0000 кодов на одном устройстве. Проверьте, какие файлы "
                                   "кодов уже загружены, прежде чем добавлять новые.");
    }
    EXPECT_EQ(fixture.FileText(), before);
}

TEST(CodeStoreImport, ThePassedFileLimitDropsTheOldestErasedKeysOfOverAYearFirst)
{
    ClockScope clock;
    const auto printedAgo = [&clock](std::chrono::hours ago) {
        return Tamsel::OffsetDateTime {std::chrono::floor<Tamsel::OffsetDateTime::Ticks>(clock.clock->now - ago), std::chrono::minutes(0)};
    };
    // This builds a new content for each case, because FittedDocument removes entries from the one
    // it is given.
    const auto store = [&printedAgo] {
        HonestCodeStore::Data content;
        HonestCodeStore::Product product;
        product.Gtin = StoreGtin;
        for (int n = 0; n < 40; ++n) {
            HonestCodeStore::Entry entry;
            entry.State = "printed";
            // 0..19: erased 400 to 381 days ago, oldest first at n = 0; 20..39: 300 days ago.
            entry.PrintedAt = printedAgo(std::chrono::hours(24 * (n < 20 ? 400 - n : 300)));
            product.Codes.Add(StoreKeyOf(n), std::move(entry));
        }
        HonestCodeStore::Entry live;
        live.Code = StoreCodeText(100);
        product.Codes.Add(StoreKeyOf(100), std::move(live));
        content.Products.push_back(std::move(product));
        return content;
    };
    // The limit applies to the sealed file, so the 38 bytes of its frame are added to the text.
    const std::size_t full = HonestCodeStore::DocumentText(store()).size() + 38;
    const std::size_t oneKey = HonestCodeStore::EntryBytes(StoreKeyOf(0), *store().Products[0].Codes.Find(StoreKeyOf(0)));

    HonestCodeStore::Data fits = store();
    // A limit equal to the full size still fits: the bound is inclusive.
    EXPECT_EQ(Tamsel::StoreSize::FittedDocument(fits, full), HonestCodeStore::DocumentText(store())) << "nothing dropped";

    HonestCodeStore::Data tight = store();
    // The limit is five entries short, so at least five must go. More may go, as the journal line
    // about the removal needs room too. Twenty are old enough, and the youngest of those, n = 19,
    // has to stay.
    const std::string text = Tamsel::StoreSize::FittedDocument(tight, full - 5 * oneKey);
    EXPECT_LE(text.size() + 38, full - 5 * oneKey);
    const auto& codes = tight.Products[0].Codes;
    EXPECT_EQ(codes.Find(StoreKeyOf(0)), nullptr) << "the oldest goes first";
    EXPECT_NE(codes.Find(StoreKeyOf(19)), nullptr);
    EXPECT_NE(codes.Find(StoreKeyOf(100)), nullptr);
    const std::size_t dropped = 41 - codes.size();
    EXPECT_GE(dropped, 5U);
    EXPECT_LT(dropped, 20U);
    EXPECT_EQ(tight.Journal.back().Text, "Удалены ключи кодов, напечатанных больше года назад: " + std::to_string(dropped));
    EXPECT_EQ(text, HonestCodeStore::DocumentText(tight));

    HonestCodeStore::Data tooTight = store();
    try {
        // Room for 25 entries can't come from the twenty that are over a year old. The keys of 300
        // days and the live code may not go, so the call throws instead.
        Tamsel::StoreSize::FittedDocument(tooTight, full - 25 * oneKey);
        ADD_FAILURE() << "keys of this year are never dropped";
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_STREQ(error.what(), Tamsel::StoreSize::TooLargeText);
    }
}

TEST(CodeStoreImport, SkippedLinesGroupTheErrorsByTextWithTheirRuns)
{
    const std::string repeat = "повтор: тот же код, что и в 2-й строке";
    struct Row {
        std::vector<HonestImport::LineError> errors;
        std::string text;
    };
    // Messages are grouped in the order they first appear, and consecutive numbers become one run:
    // "a" at 1, 3, 4 and 9 to 12 gives "1, 3–4, 9–12", seven lines. Verb and noun follow the
    // Russian number forms: 1, 2 and 7 each take a different one, and 11 goes with 7, not with 1.
    const Row rows[] = {
        {{}, ""},
        {{{repeat, 5}, {repeat, 6}}, "Пропущены 2 строки (5–6): " + repeat + "."},
        {{{"пустая строка", 3}}, "Пропущена 1 строка (3): пустая строка."},
        {{{"a", 1}, {"b", 2}, {"a", 3}, {"a", 4}, {"a", 9}, {"a", 10}, {"a", 11}, {"a", 12}, {"b", 13}},
            "Пропущено 7 строк (1, 3–4, 9–12): a. Пропущены 2 строки (2, 13): b."},
        {{{"a", 11}, {"a", 12}, {"a", 13}, {"a", 14}, {"a", 15}, {"a", 16}, {"a", 17}, {"a", 18}, {"a", 19}, {"a", 20}, {"a", 21}},
            "Пропущено 11 строк (11–21): a."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        HonestImport result;
        result.Errors = row.errors;
        EXPECT_EQ(result.SkippedLines(), row.text);
    }
}

TEST(CodeStoreImport, ARenameTrimsTheNameAndRefusesEmptyOrLongOnes)
{
    StoreFixture fixture;
    ImportLines(fixture, {StoreCodeText(1)});
    const std::string longest(120, 'x');
    // 123 characters go in and 120 remain, so the name is trimmed before its length is checked.
    fixture.store.Rename(StoreGtin, "  " + longest + " ");
    EXPECT_EQ(fixture.store.ReadQuery()->Products[0].Name, longest);
    std::string cyrillic;
    for (int i = 0; i < 121; ++i) {
        cyrillic += "я";
    }
    for (const std::string& name : {std::string(" \t "), cyrillic}) {
        SCOPED_TRACE(name);
        try {
            fixture.store.Rename(StoreGtin, name);
            ADD_FAILURE();
        } catch (const Tamsel::InvalidDataError& error) {
            EXPECT_STREQ(error.what(), "Введите название — не длиннее 120 символов.");
        }
    }
    try {
        // This GTIN has a right check digit: 0460700465066, weighted 3 and 1 in turn, sums to 94,
        // which gives 6. The refusal is therefore about an unknown product, not a malformed
        // number.
        fixture.store.Rename("04607004650666", "Товар");
        ADD_FAILURE();
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_STREQ(error.what(), "Товар не найден: 04607004650666");
    }
    EXPECT_EQ(fixture.store.ReadQuery()->Products[0].Name, longest);
}

TEST(CodeStoreImport, ReceivedFromCountsTheFilesCodesStillHeldForIt)
{
    StoreFixture fixture;
    ImportLines(fixture, {StoreCodeText(1), StoreCodeText(2), StoreCodeText(3), StoreCodeText(4)}, ImportWithFile(ImportRecord("r1")));
    {
        const auto content = fixture.store.ReadForChange();
        // Code 1 stays free, 2 clashes, 3 gets another owner and 4 is printed. Only 1 and 4 count,
        // which gives 2. An unknown file id gives 0 and no error.
        content->Products[0].Codes.Find(StoreKeyOf(2))->Conflict = true;
        content->Products[0].Codes.Find(StoreKeyOf(3))->Owner = "500100732259";
        content->Products[0].Codes.Find(StoreKeyOf(4))->State = "printed";
        fixture.store.Write(content, false);
    }
    EXPECT_EQ(fixture.store.ReceivedFrom("r1"), 2) << "printed codes count while the store is not pooled";
    EXPECT_EQ(fixture.store.ReceivedFrom("unknown"), 0);
}

// Lines of any bytes read by the program's own rules: each becomes a line error with the rules'
// reason, and the import itself goes through.
TEST(CodeStoreImport, LinesOfAnyBytesBecomeLineErrors)
{
    TempFolder folder;
    CodeStoreTests::FramingVault vault;
    const Tamsel::HonestStoreCodeRules rules;
    const HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("PC-1"); }};
    const HonestCodeStore store(folder.Path("profile/honest-codes.json"), services);
    const std::string unit = std::string("0104607004650642215GjdOJ+X1aDtr") + "\x1d" + "93Ab1c";
    const std::vector<std::string> lines {"\xff\xfe\xfd", std::string("01\0" "2", 4), "\r", std::string(1 << 20, '0'),
        "\"" + unit, unit, "\"\"" + unit + "\"\""};
    const HonestImport result = store.Import("codes.txt", lines, {});
    EXPECT_EQ(result.AcceptedTotal(), 1);
    ASSERT_EQ(result.Errors.size(), 6U);
    for (std::size_t i = 0; i < result.Errors.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(result.Errors[i].Line, static_cast<int>(i < 5 ? i + 1 : 7));
        EXPECT_EQ(result.Errors[i].Message, rules.Refusal(HonestCodeStore::CodeLine(lines[result.Errors[i].Line - 1])));
        EXPECT_FALSE(result.Errors[i].Message.empty());
    }
}
