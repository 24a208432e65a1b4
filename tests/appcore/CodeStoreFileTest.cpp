// The store file byte for byte, what its reader accepts, repairs or refuses, and its frame.
#include "CodeStoreTestSupport.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace CodeStoreTests;
using Tamsel::HonestCodeStore;

namespace {

const std::string DamagedStart = "Файл кодов повреждён: ";

// The code as it stands inside JSON text, its group separator escaped.
std::string JsonStoreCode(int n)
{
    // JSON allows no raw control character inside a string, so the separator byte becomes the six
    // characters of its escape. The text must hold exactly one separator: with none, replace()
    // would get npos and throw std::out_of_range, and a second one would stay unescaped.
    std::string code = StoreCodeText(n);
    return code.replace(code.find('\x1d'), 1, "\\u001d");
}

// The codes go in as raw JSON, which lets a caller pass an object, an array or a broken entry. The
// reader accepts everything around them, so a refusal comes from the codes alone.
std::string StoreWithProduct(const std::string& codes)
{
    return std::string(R"({"version":2,"products":[{"gtin":")") + StoreGtin + R"(","name":"Вода","codes":)" + codes
        + R"(}],"journal":[],"organisation":"","marketHistoryAccounted":true,"printedRetention":true})";
}

// Folds each outcome of a parse into one string that a table can hold: "read" for success, code
// and field joined by a colon for a TamselError, and the plain message for another exception. The
// text replaces the store file first, so a call doesn't depend on what an earlier one left there.
std::string ParseFailure(StoreFixture& fixture, const std::string& text)
{
    fixture.Plain(text);
    try {
        fixture.store.Parse();
    } catch (const Tamsel::TamselError& failure) {
        return failure.Code() + ":" + failure.Field();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "read";
}

}

TEST(CodeStoreFile, AnEmptyStoreWritesExactlyItsSixMembers)
{
    // The whole text is compared, so member order, the lack of spaces and the absence of optional
    // members such as pool are all part of the format.
    EXPECT_EQ(HonestCodeStore::DocumentText({}),
        R"({"version":2,"products":[],"journal":[],"organisation":"","marketHistoryAccounted":true,"printedRetention":true})");
}

TEST(CodeStoreFile, OneEntryOfEachKindIsWrittenInMemberOrderAndReadBackTheSame)
{
    const std::string at = "2026-12-14T17:31:01.1234567+03:00";
    // The serials run 1, 2, 100003, 4, 5, 6, 7, and the written text is compared with this one, so
    // the writer has to keep the entries in that order.
    const std::string codes = std::string("{")
        + "\"" + StoreKeyOf(1) + R"(":{"code":")" + JsonStoreCode(1) + R"(","state":"free","job":"print-00000000000000000000000000000001"},)"
        + "\"" + StoreKeyOf(2) + R"(":{"code":")" + JsonStoreCode(2) + R"(","state":"printed","printedAt":")" + at + R"(","printedJob":"print-1","computer":"PC-1","owner":"7707083893"},)"
        + "\"" + StoreKeyOf(100003) + R"(":{"code":"","state":"printed","printedAt":null,"printedJob":"","computer":""},)"
        + "\"" + StoreKeyOf(4) + R"(":{"code":")" + JsonStoreCode(4) + R"(","state":"free","test":true},)"
        + "\"" + StoreKeyOf(5) + R"(":{"code":")" + JsonStoreCode(5) + R"(","state":"free","conflict":true},)"
        + "\"" + StoreKeyOf(6) + R"(":{"code":")" + JsonStoreCode(6) + R"(","state":"free","pool":"taken","poolJob":"p-1"},)"
        + "\"" + StoreKeyOf(7) + R"(":{"code":")" + JsonStoreCode(7) + R"(","state":"free","remark":true,"exportId":"print-2"})"
        + "}";
    const std::string text = std::string(R"({"version":2,"products":[{"gtin":")") + StoreGtin + R"(","name":"Вода","codes":)"
        + codes + R"(}],"journal":[{"at":")" + at + R"(","text":"Загружено"}],"organisation":"","pool":{"salt":"s","station":"st"},"marketHistoryAccounted":true,"printedRetention":true})";
    StoreFixture fixture;
    fixture.Plain(text);
    const auto parsed = fixture.store.Parse();
    EXPECT_FALSE(parsed.rewrite);
    EXPECT_FALSE(parsed.noRetention);
    const auto& product = parsed.content->Products.at(0);
    ASSERT_EQ(product.Codes.size(), 7U);
    // A reservation has no state of its own in the file: it stands there as "free" together with a
    // job, and the reader turns this pair into "reserved". The comparison at the end shows the
    // writer turning it back.
    EXPECT_EQ(product.Codes.Find(StoreKeyOf(1))->State, "reserved");
    EXPECT_FALSE(product.Codes.Find(StoreKeyOf(100003))->PrintedAt.has_value());
    // Availability depends on whether the store is pooled, which the pool member makes true here.
    // Entry 6, in pool state "taken", can be used; entry 7, with an export id and no pool state,
    // can't.
    EXPECT_TRUE(product.Codes.Find(StoreKeyOf(6))->Available(parsed.content->Pooled()));
    EXPECT_FALSE(product.Codes.Find(StoreKeyOf(7))->Available(parsed.content->Pooled()));
    // The document escapes every character outside printable ASCII, as the JSON writer does.
    const std::string written = HonestCodeStore::DocumentText(*parsed.content);
    fixture.Plain(written);
    EXPECT_EQ(*fixture.store.Parse().content, *parsed.content);
    // Byte for byte the input, as the writer escapes it: every character outside printable ASCII
    // and "+" as \u and four upper-case digits.
    std::string golden = text;
    const std::pair<std::string, std::string> escapes[] = {{"+03:00", "\\u002B03:00"}, {"\\u001d", "\\u001D"},
        {"Вода", "\\u0412\\u043E\\u0434\\u0430"},
        {"Загружено", "\\u0417\\u0430\\u0433\\u0440\\u0443\\u0436\\u0435\\u043D\\u043E"}};
    for (const auto& [plain, escaped] : escapes) {
        // The search goes on behind the inserted text, so a replacement is never searched again:
        // "+03:00" found at p grows from 6 to 11 characters, and the next search starts at p + 11.
        for (auto place = golden.find(plain); place != std::string::npos; place = golden.find(plain, place + escaped.size())) {
            golden.replace(place, plain.size(), escaped);
        }
    }
    EXPECT_EQ(written, golden);
}

// Faults in the JSON itself or in the outer members give the long text with the path. A code list,
// an entry or an export that breaks its own rules mostly gets a narrower one; a number as a code
// and a repeated key still give the long text.
TEST(CodeStoreFile, DamageAndEntryFaultsGiveTheirExactTexts)
{
    StoreFixture fixture;
    const std::string damaged = DamagedStart + fixture.store.Path() + ". В той же папке есть предыдущая версия — "
        + "honest-codes.json.previous. Сохраните оба файла и обратитесь в поддержку для восстановления.";
    // The fragment ends with its entry object still open: each row that uses it adds the remaining
    // members and the closing braces.
    const std::string entry = "\"" + StoreKeyOf(1) + R"(":{"code":")" + JsonStoreCode(1) + "\"";
    struct Row {
        const char* name;
        std::string text;
        std::string failure;
    };
    // Some rows stand right at a limit. Depth counts the root: root object 1, pool object 2 and
    // six arrays make 8, which is read; a seventh array makes 9 and is refused. The digits
    // 0460700465064, weighted 3 and 1 in turn, sum to 88, so the check digit must be 2 and the
    // GTIN ending in 3 fails. A SHA-256 digest has 64 hexadecimal digits, so 63 fail. The repeated
    // code is a repeated JSON name and gets the same text as one in the root.
    const Row rows[] = {
        {"syntax", "{", damaged},
        {"root array", "[]", damaged},
        {"trailing comma", R"({"version":2,"products":[],"journal":[],})", damaged},
        {"comment", R"({"version":2,/*x*/"products":[],"journal":[]})", damaged},
        {"version 3", R"({"version":3,"products":[],"journal":[]})", damaged},
        {"version text", R"({"version":"2","products":[],"journal":[]})", damaged},
        {"no journal", R"({"version":2,"products":[]})", damaged},
        {"repeated root name", R"({"version":2,"version":2,"products":[],"journal":[]})", damaged},
        {"repeated name deep", R"({"version":2,"products":[],"journal":[],"pool":{"a":{"b":1,"b":2}}})", damaged},
        {"depth nine", R"({"version":2,"products":[],"journal":[],"pool":{"a":[[[[[[[1]]]]]]]}})", damaged},
        {"depth eight", R"({"version":2,"products":[],"journal":[],"pool":{"a":[[[[[[1]]]]]]}})", "read"},
        {"NUL in a name", std::string(R"({"version":2,"products":[],"journal":[],"pool":{"a\u0000":1}})"), damaged},
        {"long name", R"({"version":2,"products":[],"journal":[],")" + std::string(10000, 'n') + R"(":1})", damaged},
        {"number as a code", StoreWithProduct("{\"" + StoreKeyOf(1) + R"(":{"code":5,"state":"free"}})"), damaged},
        {"name of 121", std::string(R"({"version":2,"products":[{"gtin":")") + StoreGtin + R"(","name":")" + std::string(121, 'a') + R"(","codes":{}}],"journal":[]})", damaged},
        {"wrong check digit", R"({"version":2,"products":[{"gtin":"04607004650643","name":"a","codes":{}}],"journal":[]})", damaged},
        {"two products of one GTIN", std::string(R"({"version":2,"products":[{"gtin":")") + StoreGtin + R"(","name":"a","codes":{}},{"gtin":")" + StoreGtin + R"(","name":"b","codes":{}}],"journal":[]})", damaged},
        {"codes as array", StoreWithProduct("[]"), std::string("Повреждён список кодов товара ") + StoreGtin},
        {"entry not an object", StoreWithProduct("{\"" + StoreKeyOf(1) + "\":1}"), std::string("Повреждена запись кода товара ") + StoreGtin},
        {"test code in the pool", StoreWithProduct("{" + entry + R"(,"state":"free","test":true,"pool":"taken"}})"), "Повреждена запись реестра кодов"},
        {"unknown pool state", StoreWithProduct("{" + entry + R"(,"state":"free","pool":"gone"}})"), "Повреждена запись реестра кодов"},
        {"printed with a job", StoreWithProduct("{" + entry + R"(,"state":"printed","job":"print-1"}})"), "Повреждена запись реестра кодов"},
        {"key not the code's", StoreWithProduct("{\"" + StoreKeyOf(2) + R"(":{"code":")" + JsonStoreCode(1) + R"(","state":"free"}})"), "Повреждена запись реестра кодов"},
        {"short code", StoreWithProduct("{\"" + StoreKeyOf(1) + R"(":{"code":"0104607004650642","state":"free"}})"), std::string("Повреждён код товара ") + StoreGtin},
        {"repeated code", StoreWithProduct("{" + entry + R"(,"state":"free"},)" + entry + R"(,"state":"free"}})"), damaged},
        {"no state", StoreWithProduct("{" + entry + "}}"), "MISSING_STRING:state"},
        {"pending print of a number", R"({"version":2,"products":[],"journal":[],"pendingPrints":[1]})", damaged},
        {"export digest of 63", R"({"version":2,"products":[],"journal":[],"exports":[{"id":"print-00000000000000000000000000000001","title":"t","at":"2026-01-01T00:00:00.0000000+00:00","printer":"p","total":1,"labels":[{"pos":1,"doc":"d","at":"2026-01-01T00:00:00.0000000+00:00","codes":{"c":"x"}}],"file":"/tmp/a.pdf","sha256":")" + std::string(63, 'A') + "\"}]}", "Повреждена запись об экспорте марки"},
        {"export relative file", R"({"version":2,"products":[],"journal":[],"exports":[{"id":"print-00000000000000000000000000000001","title":"t","at":"2026-01-01T00:00:00.0000000+00:00","printer":"p","total":1,"labels":[{"pos":1,"doc":"d","at":"2026-01-01T00:00:00.0000000+00:00","codes":{"c":"x"}}],"file":"a.pdf","sha256":")" + std::string(64, 'A') + "\"}]}", "Повреждена запись об экспорте марки"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseFailure(fixture, row.text), row.failure);
    }
}

TEST(CodeStoreFile, AnErasedCodeIsKeptByItsKey)
{
    StoreFixture fixture;
    // Without its text a code can't be compared with its key, so the reader has to take the key as
    // it stands. The table above has the opposite case: a text is present, doesn't match, and is
    // refused.
    fixture.Plain(StoreWithProduct("{\"" + StoreKeyOf(123456) + R"(":{"code":"","state":"printed","printedAt":null}})"));
    const auto parsed = fixture.store.Parse();
    const auto* entry = parsed.content->Products.at(0).Codes.Find(StoreKeyOf(123456));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Code.empty());
    EXPECT_FALSE(entry->PrintedAt.has_value());
}

TEST(CodeStoreFile, AnUnreadableReprintJobIsDroppedAloneWithAJournalLine)
{
    StoreFixture fixture;
    const std::string job = R"({"id":"print-1","title":"t","at":"2026-01-01T00:00:00.0000000+00:00","printer":"p","total":1,"labels":[{"pos":1,"doc":"d","at":"2026-01-01T00:00:00.0000000+00:00","codes":{"c":"x"}}],"owner":null,"attempted":null})";
    // The list holds a complete job, a bare number and a job with no total and no labels. The last
    // two are dropped and the store is still read, unlike a number in pendingPrints, which makes
    // the whole file damaged.
    fixture.Plain(R"({"version":2,"products":[],"journal":[],"organisation":"","reprint":[)" + job
        + R"(,7,{"id":"print-2","title":"t","at":"2026-01-01T00:00:00.0000000+00:00","printer":"p","labels":[]}]})");
    const auto parsed = fixture.store.Parse();
    ASSERT_EQ(parsed.content->Reprint.size(), 1U);
    EXPECT_EQ(parsed.content->Reprint[0].Id, "print-1");
    // Two entries went, yet the journal, empty in the file, gains a single line.
    ASSERT_EQ(parsed.content->Journal.size(), 1U);
    EXPECT_EQ(parsed.content->Journal[0].Text, "Повреждённая запись журнала повторной печати удалена");
}

TEST(CodeStoreFile, AVersionOneFileIsReadAsPrintedEntriesAndUpgraded)
{
    StoreFixture fixture;
    const auto versionOne = [](const std::string& codes) {
        return std::string(R"({"version":1,"products":[{"gtin":")") + StoreGtin + R"(","name":"Вода","codes":[)" + codes
            + R"(]}],"journal":[],"organisation":"","printedRetention":true})";
    };
    // Code 3 comes twice, first free and then printed, so four entries become three keys. A
    // version 2 file with a repeated key is refused; here the repetition is merged.
    fixture.Plain(versionOne(R"({"code":")" + JsonStoreCode(1) + R"(","state":"question"},)"
        + R"({"code":")" + JsonStoreCode(2) + R"(","state":"reserved","job":"print-00000000000000000000000000000009"},)"
        + R"({"code":")" + JsonStoreCode(3) + R"(","state":"free"},)"
        + R"({"code":")" + JsonStoreCode(3) + R"(","state":"printed"})"));
    const auto parsed = fixture.store.Parse();
    EXPECT_TRUE(parsed.rewrite);
    const auto& codes = parsed.content->Products.at(0).Codes;
    ASSERT_EQ(codes.size(), 3U);
    for (const auto& [key, entry] : codes) {
        EXPECT_EQ(entry.State, "printed") << key;
    }

    // With nothing for retention to erase, the previous copy is the version-1 text, sealed.
    fixture.Plain(versionOne(R"({"code":")" + JsonStoreCode(4) + R"(","state":"free"})"));
    const std::string before = TempFolder::Read(fixture.store.Path());
    // Parse reports a due upgrade through rewrite; ReadQuery carries it out, replacing the store
    // file and leaving the old text as the previous copy. That is why the old bytes are read
    // before this call.
    fixture.store.ReadQuery();
    EXPECT_TRUE(fixture.FileText().starts_with(R"({"version":2,)"));
    const std::string previous = TempFolder::Read(fixture.store.Previous());
    ASSERT_TRUE(previous.starts_with("OVHC-AES1\n"));
    // A sealed file opens with a frame of 38 bytes, of which the marker and its line break take
    // 10. The text behind it equals the old file byte for byte, as the fixture's vault leaves it
    // readable.
    EXPECT_EQ(previous.substr(38), before);
}

TEST(CodeStoreFile, TheJournalKeepsItsNewestTwoThousandLines)
{
    HonestCodeStore::Data content;
    for (int i = 0; i < 2500; ++i) {
        content.Journal.push_back({{}, "line " + std::to_string(i)});
    }
    const auto document = nlohmann::ordered_json::parse(HonestCodeStore::DocumentText(content));
    ASSERT_EQ(document["journal"].size(), 2000U);
    EXPECT_EQ(document["journal"][0]["text"], "line 500");
}

TEST(CodeStoreFile, AQueryAfterAWriteIsServedFromTheCacheUntilTheTagChanges)
{
    StoreFixture fixture;
    auto content = std::make_shared<HonestCodeStore::Data>();
    content->Organisation = "7707083893";
    fixture.store.Write(content, false);
    // The same pointer is expected, not just an equal content: Write hands its object to the
    // cache. Whoever wrote it must not change it afterwards, or later queries would see the
    // change.
    EXPECT_EQ(fixture.store.ReadQuery().get(), content.get());
    // Another copy writes the same length with the same time: only the tag tells.
    const std::string path = fixture.store.Path();
    std::string bytes = TempFolder::Read(path);
    const auto time = std::filesystem::last_write_time(path);
    // Byte 30 lies inside the 38-byte frame, so flipping a bit there changes the tag and not the
    // text. The new organisation number has ten characters as well, which keeps the length the
    // same.
    bytes[30] ^= 1;
    bytes.replace(bytes.find("7707083893"), 10, "7707083894");
    fixture.folder.Write("profile/honest-codes.json", bytes);
    // Writing the file gave it a new time. The old one has to be put back last, or the time alone
    // could give the change away.
    std::filesystem::last_write_time(path, time);
    EXPECT_EQ(fixture.store.ReadQuery()->Organisation, "7707083894");
}

// A change takes the cached content itself only when no reader holds it; given back unchanged it
// serves the next query, unless another copy wrote the file meanwhile.
TEST(CodeStoreFile, AChangeTakesTheCachedContentOnlyWhenNoReaderHoldsIt)
{
    StoreFixture fixture;
    auto written = std::make_shared<HonestCodeStore::Data>();
    written->Organisation = "7707083893";
    fixture.store.Write(written, false);
    // The test's own reference would count as a reader; without it the cache is the only holder.
    written.reset();

    auto reader = fixture.store.ReadQuery();
    // This must be a copy while the reader is alive, or the new organisation would show up in an
    // answer already given out. The change is never written, so the next query still returns the
    // reader's object.
    const auto copy = fixture.store.ReadForChange();
    copy->Organisation = "0000000000";
    EXPECT_EQ(reader->Organisation, "7707083893") << "a reader's content never changes";
    EXPECT_EQ(fixture.store.ReadQuery().get(), reader.get());

    const HonestCodeStore::Data* cached = reader.get();
    reader.reset();
    auto taken = fixture.store.ReadForChange();
    EXPECT_NE(taken.get(), cached) << "a new object, so answers kept on the cached one are not taken for it";
    EXPECT_EQ(taken->Organisation, "7707083893");
    fixture.store.KeepUnchanged(taken);
    EXPECT_EQ(fixture.store.ReadQuery().get(), taken.get());

    taken.reset();
    auto again = fixture.store.ReadForChange();
    const std::string path = fixture.store.Path();
    std::string bytes = TempFolder::Read(path);
    bytes[30] ^= 1;
    bytes.replace(bytes.find("7707083893"), 10, "7707083894");
    fixture.folder.Write("profile/honest-codes.json", bytes);
    // The other copy's write falls between ReadForChange and KeepUnchanged. Putting the content
    // back without comparing it with the file would hide that write from later queries.
    fixture.store.KeepUnchanged(again);
    EXPECT_EQ(fixture.store.ReadQuery()->Organisation, "7707083894") << "another copy's write is read";
}

TEST(CodeStoreFile, AMissingStoreWithAPreviousCopyIsDamaged)
{
    StoreFixture fixture;
    // The text "x" is no valid store, so the mere presence of a previous copy is enough. Starting
    // with an empty store would hide the loss of the codes, hence the refusal and the check that
    // no file was created.
    fixture.folder.Write("profile/honest-codes.json.previous", "x");
    EXPECT_THROW(fixture.store.ReadQuery(), Tamsel::InvalidDataError);
    EXPECT_FALSE(std::filesystem::exists(fixture.store.Path()));
}

TEST(CodeStoreFile, AFileOverTheLimitIsRefusedBeforeItIsRead)
{
    StoreFixture fixture;
    fixture.Plain("{}");
    // resize_file extends the two bytes with zeros to one byte over the limit. "{}" would be
    // refused as damaged anyway, so it is the size message that proves the size was checked first.
    std::filesystem::resize_file(fixture.store.Path(), HonestCodeStore::FileLimit + 1);
    try {
        fixture.store.Parse();
        ADD_FAILURE() << "read";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_EQ(std::string(failure.what()), "Файл кодов больше 160 МиБ: " + fixture.store.Path()
            + ". Сохраните файл и обратитесь в поддержку для восстановления списка кодов.");
    }
}

TEST(CodeStoreFile, AWriteRemovesStagingFilesOlderThanADay)
{
    StoreFixture fixture;
    const std::string old = fixture.folder.Write("profile/.tamsel-0123456789abcdef0123456789abcdef.tmp", "killed");
    const std::string fresh = fixture.folder.Write("profile/.tamsel-fedcba9876543210fedcba9876543210.tmp", "writing");
    // 25 hours puts the first file an hour past the limit of a day. The second keeps the time of
    // its creation, like a file that another process is still writing.
    std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(25));
    fixture.store.Write(std::make_shared<HonestCodeStore::Data>(), false);
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(fresh));
}
