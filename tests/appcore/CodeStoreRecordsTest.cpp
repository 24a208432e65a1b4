// The store's records beside the codes: loaded-file records and taxpayer numbers, job records,
// export reservations and their replay files, and the folds that upgrade old stores.
#include "CodeStoreTestSupport.h"

#include "appcore/codes/store/HonestFiles.h"
#include "appcore/codes/store/MarketLabelPages.h"
#include "appcore/codes/store/ReprintJob.h"
#include "appcore/markingsystem/HonestOrders.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace CodeStoreTests;
using Tamsel::HonestCodeStore;
using Tamsel::HonestFiles;

namespace {

// Catches every standard exception, so it also shows failures other than InvalidDataError. An
// empty text means that the action succeeded.
std::string StoreFailureText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

// Read takes a function for opening the stored bytes; this one hands them back unchanged, so the
// tests can write the list as plain text.
HonestFiles::Listing ReadLegacyList(const std::string& path)
{
    return HonestFiles::Read(path, [](std::vector<unsigned char> bytes, const std::string&) { return bytes; });
}

// The 32 hexadecimal digits are in both cases on purpose of the checks below: lower-case and
// upper-case letters must both be accepted.
const std::string StoreExportId = "print-0123456789abcdef0123456789ABCDEF";

// Makes a store with one export. The extra members go in right after "file", so the text must be
// empty or begin with a comma.
std::string StoreWithExport(const std::string& members)
{
    return R"({"version":2,"products":[],"journal":[],"organisation":"","exports":[{"id":")" + StoreExportId
        + R"(","title":"t","at":"2026-01-01T00:00:00.0000000+00:00","printer":"p","total":1,"labels":[{"pos":1,"doc":"d","at":"2026-01-01T00:00:00.0000000+00:00","numbers":{"n":7},"codes":{"c":"x"}}],"owner":null,"attempted":null,"file":"/tmp/out.pdf")"
        + members + "}]}";
}

}

// The last digit of a ten-digit number is computed from the others. For 1234567895 the weighted
// sum is 279, which leaves 4 when divided by 11, so the number ending in 4 is right and the one
// ending in 5 is not. Ten zeros would pass that sum but are refused all the same. Eleven digits,
// or a letter, are no number.
TEST(CodeStoreRecords, TaxpayerNumbersAreCheckedByTheirDigits)
{
    const std::pair<const char*, bool> inns[] = {{"1234567894", true}, {"7707083893", true}, {"500500100060", true},
        {"1234567895", false}, {"0000000000", false}, {"12345678941", false}, {"123456789A", false}, {"500500100061", false}};
    for (const auto& [text, valid] : inns) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HonestFiles::ValidInn(text), valid);
    }
    // A number is taken when it is the whole text or follows the label as a word of its own, in
    // either case and with a colon, an equals sign or a space. Without the label, with the label
    // joined to the name, or with a wrong check digit, the answer is empty.
    const std::pair<const char*, const char*> organisations[] = {
        {"ООО Ромашка ИНН: 7707083893", "7707083893"},
        {"ООО Ромашка инн=7707083893 ", "7707083893"},
        {"ООО Ромашка 7707083893", ""},
        {"7707083893", "7707083893"},
        {"ООО Ромашка ИНН 7707083894", ""},
        {"ООО РомашкаИНН 7707083893", ""},
    };
    for (const auto& [text, inn] : organisations) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HonestFiles::ManualInn(text), inn);
    }
    Tamsel::HonestFile record;
    record.Organisation = "ИНН 7707083893";
    // No number of its own was set on this record, so the owner is found in the organisation text.
    EXPECT_EQ(record.Owner(), "7707083893");
}

TEST(CodeStoreRecords, ALoadedFileRecordIsWrittenInItsMemberOrderAndReadBack)
{
    auto record = HonestFiles::Source("a.pdf", "ООО ИНН 7707083893", "/home/u/a.pdf");
    record.Keys[StoreGtin] = {StoreKeyOf(1), StoreKeyOf(2)};
    // Maps a code's key to the pages it is found on: code 1 stands on pages 1 and 3.
    record.Pages = Tamsel::HonestFile::PageMap {{StoreKeyOf(1), {1, 3}}};
    record.PageCount = 3;
    std::string text;
    HonestFiles::Encode(text, {record});
    // The ordered kind of JSON is needed because the plain one sorts members by name and would
    // hide their written order.
    const auto array = nlohmann::ordered_json::parse(text);
    std::vector<std::string> names;
    for (const auto& item : array[0].items()) {
        names.push_back(item.key());
    }
    EXPECT_EQ(names, (std::vector<std::string> {"id", "name", "loaded", "organisation", "remark", "inn", "pages",
                         "pageCount", "source", "test", "order", "station", "group", "keys"}));
    // Source already took the number from the organisation text; the test never sets it.
    EXPECT_EQ(record.Inn, "7707083893");
    EXPECT_EQ(HonestFiles::Decode(array).at(0), record);
    // A record with only an id is refused as a whole, not filled up with defaults.
    EXPECT_EQ(StoreFailureText([] { HonestFiles::Decode(nlohmann::ordered_json::parse(R"([{"id":"a"}])")); }),
        "Повреждена запись об источнике кодов");
}

TEST(CodeStoreRecords, TheLegacyListIsReadOnlyInItsOwnVersion)
{
    TempFolder folder;
    // A missing list is the normal case of a profile that never had one, so it is not damage.
    // Another version, no "files" member, or an item that is no object is.
    EXPECT_FALSE(ReadLegacyList(folder.Path("missing.json")).Damaged);
    EXPECT_TRUE(ReadLegacyList(folder.Write("v2.json", R"({"version":2,"files":[]})")).Damaged);
    EXPECT_TRUE(ReadLegacyList(folder.Write("nofiles.json", R"({"version":1})")).Damaged);
    EXPECT_TRUE(ReadLegacyList(folder.Write("bad.json", R"({"version":1,"files":[1]})")).Damaged);
    EXPECT_EQ(ReadLegacyList(folder.Write("ok.json",
                  R"({"version":1,"files":[{"id":"a","name":"n","loaded":"x","organisation":"","source":"","keys":{}}]})"))
                  .Records.size(),
        1U);
}

TEST(CodeStoreRecords, OrderNamesLoseOnlyANumberedEndingFromTwo)
{
    // The ending is cut only when it stands last and its number is 2 or more. "Заказ (1)" keeps
    // its ending, as do a negative number, a word in the brackets and a number followed by more
    // text.
    const std::pair<const char*, const char*> names[] = {{"Заказ (2)", "Заказ"}, {"Заказ (10)", "Заказ"},
        {"Заказ (1)", "Заказ (1)"}, {"Заказ (-3)", "Заказ (-3)"}, {"Заказ", "Заказ"}, {"Заказ (2) копия", "Заказ (2) копия"},
        {"Заказ (два)", "Заказ (два)"}};
    for (const auto& [name, base] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(HonestCodeStore::OrderBaseName(name), base);
    }
}

TEST(CodeStoreRecords, JobsAreWrittenInMemberOrderAndALabelWithoutSheetHasNoCell)
{
    Tamsel::ReprintJob job;
    job.Id = "print-1";
    job.Title = "Этикетки";
    job.Printer = "P";
    job.Total = 2;
    Tamsel::ReprintZiver label;
    label.Position = 1;
    label.Doc = "d";
    // The label names no sheet, so this cell has no meaning and must not be written.
    label.Cell = 4;
    label.Codes["code"] = StoreCodeText(1);
    label.Placement = "p";
    job.Labels.push_back(label);
    std::string text;
    HonestCodeStore::WriteReprint(text, {job});
    // The exact text is compared, not the parsed value: letters beyond ASCII, the plus sign and
    // the group separator are written as escapes, and empty numbers and null members are still
    // written out.
    EXPECT_EQ(text, R"([{"id":"print-1","title":"\u042D\u0442\u0438\u043A\u0435\u0442\u043A\u0438","at":"1970-01-01T00:00:00.0000000\u002B00:00","printer":"P","total":2,"labels":[{"pos":1,"doc":"d","at":"1970-01-01T00:00:00.0000000\u002B00:00","numbers":{},"codes":{"code":"010460700465064221S1\u001D93ABCD"},"placement":"p"}],"owner":null,"attempted":null}])");
    const auto parsed = HonestCodeStore::ParseReprint(nlohmann::ordered_json::parse(text));
    ASSERT_EQ(parsed.size(), 1U);
    // The cell was lost on purpose, so the label read back equals the original only with cell
    // zero.
    label.Cell = 0;
    EXPECT_EQ(parsed[0].Labels.at(0), label);
}

TEST(CodeStoreRecords, AJournalMissingATotalReadsAsEmptyButAMissingStringStopsTheRead)
{
    // The two gaps are treated differently: without "total" the whole list reads as empty, while
    // without "title" the read fails and the caller hears of it.
    const auto withoutTotal = nlohmann::ordered_json::parse(
        R"([{"id":"a","title":"t","at":"2026-01-01T00:00:00+00:00","printer":"p","labels":[]}])");
    EXPECT_TRUE(HonestCodeStore::ParseReprint(withoutTotal).empty());
    const auto withoutTitle = nlohmann::ordered_json::parse(R"([{"id":"a","at":"2026-01-01T00:00:00+00:00","printer":"p","total":1,"labels":[]}])");
    EXPECT_THROW(HonestCodeStore::ParseReprint(withoutTitle), Tamsel::TamselError);
}

TEST(CodeStoreRecords, ExportReservationsAreRefusedWithTheirTexts)
{
    StoreFixture fixture;
    // 64 hexadecimal digits, the length of a SHA-256 in text. The value is never compared with a
    // file here, so only its form matters.
    const std::string digest = R"(,"sha256":")" + std::string(64, 'A') + "\"";
    struct Row {
        const char* name;
        std::string members;
        std::string failure;
    };
    // Apart from the last row, each has a well-formed digest, so a refusal comes from the one
    // member added: "returning" without a staging file, a staging name of the wrong form, or a
    // retry file without a full path.
    const Row rows[] = {
        {"sound", digest, ""},
        {"returning without staging", digest + R"(,"returning":true)", "Повреждена запись об экспорте марки"},
        {"bad staging", digest + R"(,"staging":"x.tmp")", "Неверное имя временного файла экспорта"},
        {"relative retry", digest + R"(,"retryFiles":["a"])", "Повреждена запись об экспорте марки"},
        {"no digest", "", "MISSING_STRING: sha256"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fixture.Plain(StoreWithExport(row.members));
        EXPECT_EQ(StoreFailureText([&fixture] { fixture.store.Parse(); }), row.failure);
    }
    // The accepted form of a staging name: the fixed beginning, 32 hexadecimal digits and ".tmp".
    fixture.Plain(StoreWithExport(digest + R"(,"staging":".tamsel-0123456789abcdef0123456789abcdef.tmp")"));
    const auto content = fixture.store.Parse().content;
    ASSERT_EQ(content->Exports.size(), 1U);
    std::string written;
    HonestCodeStore::WriteExports(written, *content);
    // Both sides are parsed, so spacing and escapes do not matter, but ordered JSON still compares
    // the members in their order.
    EXPECT_EQ(nlohmann::ordered_json::parse(written)[0],
        nlohmann::ordered_json::parse(StoreWithExport(digest + R"(,"staging":".tamsel-0123456789abcdef0123456789abcdef.tmp")"))["exports"][0]);
}

TEST(CodeStoreRecords, ReplaysAreCheckedAgainstTheirDigestAndPrunedByReservation)
{
    StoreFixture fixture;
    // The id becomes a file name, so one without the 32 digits is refused before a path is made of
    // it.
    EXPECT_EQ(StoreFailureText([&fixture] { fixture.store.ReplayFile("print-1"); }), "Неверный номер экспорта");
    const std::vector<unsigned char> content {'P', 'D', 'F'};
    fixture.store.SaveReplay(StoreExportId, content);
    HonestCodeStore::ExportReservation reservation;
    reservation.History.Id = StoreExportId;
    reservation.Digest = std::string(64, 'A');
    EXPECT_EQ(StoreFailureText([&] { fixture.store.ReadReplay(reservation); }), "Файл восстановления не совпадает с исходным экспортом");
    // The SHA-256 of the three bytes "PDF". With the saved file unchanged, only the right digest
    // in the reservation makes it readable.
    reservation.Digest = "1D393B0081B632C54654EB08C345FF76B92AE4EFE0768B4C0F64B9EBBE920492";
    EXPECT_EQ(fixture.store.ReadReplay(reservation), content);
    // A plain file of the right digest is no replay: only a sealed one is.
    fixture.folder.Write("profile/honest-codes.json.exports/" + StoreExportId, "PDF");
    EXPECT_EQ(StoreFailureText([&] { fixture.store.ReadReplay(reservation); }), "Файл восстановления не совпадает с исходным экспортом");
    fixture.folder.Write("profile/honest-codes.json.exports/" + StoreExportId, std::string(HonestCodeStore::ReplayLimit + 1, 'x'));
    // One byte over the limit gives a text of its own, so the size is checked before the content
    // is compared.
    EXPECT_EQ(StoreFailureText([&] { fixture.store.ReadReplay(reservation); }), "Файл восстановления слишком большой");

    // This name is not that of an export, so pruning must leave the file alone.
    fixture.folder.Write("profile/honest-codes.json.exports/notes.txt", "kept");
    // Data without reservations makes each saved replay one that nobody needs.
    HonestCodeStore::Data data;
    fixture.store.PruneReplays(data);
    EXPECT_FALSE(std::filesystem::exists(fixture.store.ReplayFile(StoreExportId)));
    EXPECT_TRUE(std::filesystem::exists(fixture.folder.Path("profile/honest-codes.json.exports/notes.txt")));
}

TEST(CodeStoreRecords, TheLegacyOrganisationOwnsItsCodesAndMarksOthersInConflict)
{
    StoreFixture fixture;
    fixture.folder.Write("profile/honest-files.json",
        std::string(R"({"version":1,"files":[{"id":"a","name":"n","loaded":"2026-01-01T00:00:00+00:00","organisation":"ООО ИНН 7707083893","source":"/a.txt","keys":{")")
            + StoreGtin + R"(":[")" + StoreKeyOf(1) + R"(",")" + StoreKeyOf(2) + R"("]}}]})");
    // JSON does not allow a raw control character in a string, so the group separator is replaced
    // by its escape. The owner is a ready piece of text that starts with a comma, or is empty.
    const auto code = [](int n, const std::string& owner) {
        std::string text = StoreCodeText(n);
        text.replace(text.find('\x1d'), 1, "\\u001d");
        return "\"" + StoreKeyOf(n) + R"(":{"code":")" + text + R"(","state":"free")" + owner + "}";
    };
    // The store has no "organisation" member, so the read must find it in the legacy list, which
    // names both codes as its own.
    fixture.Plain(std::string(R"({"version":2,"products":[{"gtin":")") + StoreGtin + R"(","name":"a","codes":{)" + code(1, "")
        + "," + code(2, R"(,"owner":"5000000000")") + R"(}}],"journal":[],"printedRetention":true})");
    const auto parsed = fixture.store.Parse();
    // Tells the caller that reading changed the content and that it has to be written back.
    EXPECT_TRUE(parsed.rewrite);
    EXPECT_EQ(parsed.content->Organisation, "7707083893");
    const auto& codes = parsed.content->Products.at(0).Codes;
    // Code 1 had no owner and takes that of the list. Code 2 already names another one, and the
    // disagreement is marked as a conflict.
    EXPECT_EQ(codes.Find(StoreKeyOf(1))->Owner, "7707083893");
    EXPECT_FALSE(codes.Find(StoreKeyOf(1))->Conflict);
    EXPECT_TRUE(codes.Find(StoreKeyOf(2))->Conflict);
}

TEST(CodeStoreRecords, OrderSourcesOfAVersionOneFileMarkTestCodesAndDisagreeingNumbers)
{
    StoreFixture fixture;
    const auto escaped = [](int n) {
        std::string text = StoreCodeText(n);
        return text.replace(text.find('\x1d'), 1, "\\u001d");
    };
    // In version 1 the codes are an array without keys, so the read has to derive each key from
    // the code itself before the sources can be matched.
    const std::string store = std::string(R"({"version":1,"products":[{"gtin":")") + StoreGtin + R"(","name":"a","codes":[{"code":")"
        + escaped(1) + R"(","state":"free"},{"code":")" + escaped(2) + R"(","state":"free"}]}],"journal":[],"organisation":"","printedRetention":true})";
    const auto record = [](const std::string& name, int n) {
        return R"({"id":"o)" + std::to_string(n) + R"(","name":")" + name
            + R"(","loaded":"2026-01-01T00:00:00+00:00","organisation":"","source":"","keys":{")" + StoreGtin + R"(":[")" + StoreKeyOf(n) + R"("]}})";
    };
    // The record "Заказ 7 (2)" must find the order "Заказ 7", because the numbered ending is
    // ignored when names are matched.
    fixture.folder.Write("profile/honest-files.json",
        R"({"version":1,"files":[)" + record("Заказ 7 (2)", 1) + "," + record("Заказ 9", 2) + "," + record("Заказ 9", 2) + "]}");
    // Written as the order list writes it.
    const auto order = [](const std::string& file, const std::string& stand, const std::string& inn) {
        Tamsel::CodeOrders::HonestOrders::Order written;
        written.File = file;
        written.Stand = stand;
        written.Inn = inn;
        return written;
    };
    // The sandbox order makes code 1 a test code. Two orders share the base name "Заказ 9" but
    // have different taxpayer numbers, so the owner of code 2 cannot be settled and it is put in
    // conflict.
    fixture.folder.Write("profile/honest-orders.json",
        Tamsel::CodeOrders::HonestOrders::ListText({order("Заказ 7", "sandbox", "7707083893"),
            order("Заказ 9", "work", "7707083893"), order("Заказ 9 (3)", "work", "500500100060")}));
    fixture.Plain(store);
    const auto parsed = fixture.store.Parse();
    const auto& codes = parsed.content->Products.at(0).Codes;
    EXPECT_TRUE(codes.Find(StoreKeyOf(1))->Test);
    EXPECT_FALSE(codes.Find(StoreKeyOf(1))->Conflict);
    EXPECT_FALSE(codes.Find(StoreKeyOf(2))->Test);
    EXPECT_TRUE(codes.Find(StoreKeyOf(2))->Conflict);

    // An order list that is there but has no orders member is refused, not taken as an empty list,
    // since test codes could otherwise pass for real ones.
    fixture.folder.Write("profile/honest-orders.json", "{}");
    EXPECT_EQ(StoreFailureText([&fixture] { fixture.store.Parse(); }), "Журнал заказов кодов не читается");
    // The order list is still broken here, yet the file list is the one reported, so it is checked
    // first.
    fixture.folder.Write("profile/honest-files.json", R"({"version":2,"files":[]})");
    EXPECT_EQ(StoreFailureText([&fixture] { fixture.store.Parse(); }), "Список файлов кодов не читается");
}

namespace {

// Marketplace label pages that carry no codes of their own: the journal's labels already do.
class NoLabelPages final : public Tamsel::MarketLabelPages {
public:
    Codes PageCodes(const Orvane::Core::Json&, bool) const override { return {}; }
};

}

TEST(CodeStoreRecords, MarketplaceHistoryMarksItsCodesPrintedAndOthersOwnedCodesInConflict)
{
    StoreFixture fixture;
    const NoLabelPages pages;
    fixture.services.pages = &pages;
    const auto escaped = [](int n) {
        std::string text = StoreCodeText(n);
        return text.replace(text.find('\x1d'), 1, "\\u001d");
    };
    const auto entry = [&](int n, const std::string& owner) {
        // Both codes are stored as free and with an owner, so everything else seen after the read
        // comes from the history.
        return "\"" + StoreKeyOf(n) + R"(":{"code":")" + escaped(n) + R"(","state":"free","owner":")" + owner + "\"}";
    };
    // One label carries both codes, though only code 1 belongs to the owner of the job.
    const std::string label = R"({"pos":1,"doc":"d","at":"2026-03-01T10:00:00.0000000+03:00","codes":{"a":")" + escaped(1)
        + R"(","b":")" + escaped(2) + R"("}})";
    fixture.Plain(std::string(R"({"version":2,"products":[{"gtin":")") + StoreGtin + R"(","name":"a","codes":{)"
        + entry(1, "7707083893") + "," + entry(2, "500500100060")
        + R"(}}],"journal":[],"organisation":"7707083893","printedRetention":true,"reprint":[{"id":"market-1","title":"t","at":"2026-03-01T10:00:00+03:00","printer":"p","total":1,"labels":[)"
        + label + R"(],"owner":"7707083893","attempted":null}]})");
    const auto parsed = fixture.store.Parse();
    // Marking codes from the history changes the content, so it must be written back.
    EXPECT_TRUE(parsed.rewrite);
    const auto& codes = parsed.content->Products.at(0).Codes;
    const auto* same = codes.Find(StoreKeyOf(1));
    EXPECT_EQ(same->State, "printed");
    EXPECT_FALSE(same->Conflict);
    // The job of the history becomes the job of the print, as it would for a code printed by the
    // store itself.
    EXPECT_EQ(same->PrintedJob, "market-1");
    // The history names no computer, so this value is filled in during the read.
    EXPECT_EQ(same->Computer, "PC-1");
    // The moment keeps the offset it was recorded with and is not turned into UTC.
    EXPECT_EQ(same->PrintedAt->RoundTrip(), "2026-03-01T10:00:00.0000000+03:00");
    // The code did go onto a label, so it must not be handed out again, whoever owns it. The other
    // owner is shown by the conflict mark instead.
    EXPECT_EQ(codes.Find(StoreKeyOf(2))->State, "printed");
    EXPECT_TRUE(codes.Find(StoreKeyOf(2))->Conflict);
}
