// The numbering of a run over a counter ledger held in memory and a marking-code store on disk.
#include "CodeStoreTestSupport.h"

#include "appcore/host/faults/AppFaults.h"
#include "platform/IoError.h"
#include "print/sheets/PrintSheetOptions.h"

#include "appcore/numbering/CodePool.h"
#include "appcore/numbering/FieldNumbering.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/reprints/ReprintDocs.h"
#include "appcore/runs/PrintJob.h"
#include "appcore/numbering/MarkPlacement.h"
#include "appcore/numbering/PictureMarks.h"
#include "core/json/Json.h"
#include "core/text/Base64.h"
#include "core/services/TamselError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Tamsel::FieldNumbering;
using Tamsel::InvalidDataError;

constexpr const char* NumberingCounterId = "11111111-1111-4111-8111-111111111111";
constexpr const char* NumberingMarkId = "22222222-2222-4222-8222-222222222222";
constexpr const char* NumberingSecondMarkId = "33333333-3333-4333-8333-333333333333";

// With four digits and step 1 the numbers print as 0001, 0002 and so on. The start applies only
// while the ledger has no number for this id.
Json NumberingCounter(std::int64_t start = 1)
{
    return {{"kind", "counter"}, {"id", NumberingCounterId}, {"name", "Номер"}, {"start", start}, {"step", 1}, {"digits", 4}};
}

// Each mark uses the same GTIN, so two marks on a label compete for the free codes of one product.
// The requiredMatrix key is left out unless asked for, which also covers labels without it.
Json NumberingMark(const char* id, const char* name, bool requiredMatrix = false)
{
    Json variable {{"kind", "honestSign"}, {"id", id}, {"name", name}, {"gtin", CodeStoreTests::StoreGtin}};
    if (requiredMatrix) {
        variable["requiredMatrix"] = true;
    }
    return variable;
}

// The id is made from the value, so two elements with equal values would share an id. Tests that
// need such a pair set the ids themselves.
Json NumberingElement(const char* kind, const std::string& value, bool hidden = false)
{
    Json element {{"kind", kind}, {"id", "e-" + value}, {"hidden", hidden}};
    // The kind is turned into a string first because comparing two char pointers would compare
    // addresses and not text.
    element[std::string(kind) == "text" ? "text" : "barcodeValue"] = value;
    return element;
}

Json NumberingLabel(Json variables, Json elements)
{
    return {{"id", "label-1"}, {"title", "Этикетка"}, {"variables", std::move(variables)}, {"elements", std::move(elements)}};
}

// An empty result means that no InvalidDataError was thrown, so a row expecting "" expects
// success. Other exceptions pass through and fail the test.
std::string NumberingMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const InvalidDataError& error) {
        return error.what();
    }
    return {};
}

FieldNumbering::DocumentPtr NumberingShared(Json document) { return std::make_shared<const Json>(std::move(document)); }

// Pictures are "decoded" by their bytes' text after the PNG signature: one code per line.
std::vector<std::string> ReadTestPicture(std::span<const unsigned char> bytes)
{
    const std::string text(bytes.begin(), bytes.end());
    const auto start = text.find("CODES\n");
    // A picture without the marker throws, which lets a test play a reader that fails on a real
    // picture.
    if (start == std::string::npos) {
        throw InvalidDataError("Страница PDF не прочитана.");
    }
    std::vector<std::string> lines;
    // The marker CODES and its line break are six characters long, so reading starts right after
    // them. A line counts only if it ends in a line break; text after the last one is ignored.
    std::size_t at = start + 6;
    for (auto end = text.find('\n', at); end != std::string::npos; end = text.find('\n', at)) {
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The order of the members matters: the ledger takes its path from the folder in codes, and docs
// is built from the vault and store in codes, so codes has to be constructed first and destroyed
// last.
struct NumberingFixture : ::testing::Test {
    CodeStoreTests::StoreFixture codes;
    Tamsel::FieldCounterStore ledger {codes.folder.Path("profile/field-counters.json")};
    Tamsel::PictureMarks pictures {[this](std::span<const unsigned char> bytes) {
        // The count rises only when the reader really runs, so an answer from the cache of
        // PictureMarks leaves it unchanged.
        ++pictureReads;
        return ReadTestPicture(bytes);
    }};
    int pictureReads = 0;
    const Tamsel::ReprintDocs docs {codes.vault, codes.store};

    // Codes 1 to count are imported in that order and become free, and the tests rely on the
    // lowest being taken first.
    void Free(int count)
    {
        std::vector<std::string> lines;
        for (int n = 1; n <= count; ++n) {
            lines.push_back(CodeStoreTests::StoreCodeText(n));
        }
        codes.store.Import("codes.txt", lines, {});
    }
    // Codes 1 to count have to be in the store already, as the result of Find is used directly.
    // The first product is enough because these tests work with one GTIN.
    std::size_t InState(std::string_view state, int count) const
    {
        const auto content = codes.store.ReadQuery();
        std::size_t inState = 0;
        for (int n = 1; n <= count; ++n) {
            inState += content->Products.at(0).Codes.Find(CodeStoreTests::StoreKeyOf(n))->State == state ? 1 : 0;
        }
        return inState;
    }
    std::string LastJournalLine() const { return codes.store.ReadQuery()->Journal.back().Text; }
};

TEST_F(NumberingFixture, TenCopiesOfOneCounterAreNumberedAndSummarised)
{
    const Json label = NumberingLabel(Json::array({NumberingCounter()}), Json::array({NumberingElement("text", "{Номер}")}));
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    for (int copy = 1; copy <= 10; ++copy) {
        // Each copy is made from the same unchanged label, so the running number has to be kept in
        // the numbering object and not in the document.
        const auto document = numbering.Number(std::make_shared<const Json>(label));
        EXPECT_EQ(document->at("elements")[0]["text"], (copy < 10 ? "000" : "00") + std::to_string(copy));
    }
    EXPECT_EQ(numbering.Summary(), "Счётчик «Номер»: 0001\u20130010 (10 этикеток)");
    EXPECT_TRUE(numbering.Any());
    EXPECT_FALSE(numbering.ExportsMarks());

    // Up to here the numbers were planned in memory. Reserving writes the number after the last
    // copy to the ledger: ten copies from 1 give 11, and that is where the next run starts.
    numbering.Reserve();
    EXPECT_EQ(ledger.Next(NumberingCounter()), 11);

    FieldNumbering single(ledger, codes.store, pictures, docs);
    single.Take(NumberingShared(label));
    EXPECT_EQ(single.Summary(), "Счётчик «Номер»: 0011 (1 этикетка)");
}

TEST_F(NumberingFixture, TheLargestNumberIsPrintedOnceAndTheNumberAfterItStillFits)
{
    ledger.Set({{NumberingCounterId, FieldNumbering::LargestCopyNumber}});
    const Json label = NumberingLabel(Json::array({NumberingCounter()}), Json::array());
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    // The first copy gets the largest number itself. A second would need one more and is refused,
    // but the copy already taken stays valid and can still be reserved.
    EXPECT_EQ(numbering.Take(NumberingShared(label)).at(NumberingCounterId), FieldNumbering::LargestCopyNumber);
    EXPECT_EQ(NumberingMessage([&] { numbering.Take(NumberingShared(label)); }), "Счётчик «Номер» превысит наибольший номер");
    numbering.Reserve();
    EXPECT_EQ(ledger.Next(NumberingCounter()), FieldNumbering::LargestCopyNumber + 1);
    // The number after the last copy has a ceiling of its own, one step beyond.
    EXPECT_THAT(NumberingMessage([&] { DocumentFields::After(NumberingCounter(), FieldNumbering::LargestCopyNumber, 2); }),
        ::testing::StartsWith("Счётчик «Номер» превысит 999"));
}

TEST_F(NumberingFixture, PlacementRefusesCodesNoScannerCouldRead)
{
    // A required variable that is used nowhere is refused, while an optional one passes. A code
    // shown as text or in a hidden matrix is refused even when it is not required, since it would
    // be used without being readable.
    struct Row {
        const char* name;
        Json elements;
        bool required;
        bool refused;
    } const rows[] = {
        {"text element", Json::array({NumberingElement("text", "{КМ}")}), false, true},
        {"hidden matrix", Json::array({NumberingElement("gs1DataMatrix", "{КМ}", true)}), false, true},
        {"nowhere, required", Json::array(), true, true},
        {"nowhere", Json::array(), false, false},
        {"visible matrix", Json::array({NumberingElement("gs1DataMatrix", "{КМ}")}), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Json label = NumberingLabel(Json::array({NumberingMark(NumberingMarkId, "КМ", row.required)}), row.elements);
        EXPECT_EQ(NumberingMessage([&] { Tamsel::MarkPlacement::Validate(label); }),
            row.refused ? Tamsel::MarkPlacement::NoVisibleMatrix : "");
    }
    // One free code is on hand, so the lack of marks is due to the unused variable and not to an
    // empty store.
    Free(1);
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    numbering.Take(NumberingShared(NumberingLabel(Json::array({NumberingMark(NumberingMarkId, "КМ")}), Json::array())));
    EXPECT_FALSE(numbering.ExportsMarks()) << "a variable used nowhere takes no code";
}

TEST_F(NumberingFixture, MatrixKindFollowsTheCode)
{
    // The first two texts are both 29 characters long, so there the group separator 0x1d makes the
    // difference between the kinds. The third has no separator, and its 31 characters alone lead
    // to the GS1 kind.
    EXPECT_EQ(Tamsel::MarkPlacement::KindFor(std::string(29, 'A')), "dataMatrix");
    EXPECT_EQ(Tamsel::MarkPlacement::KindFor(std::string(28, 'A') + "\x1d"), "gs1DataMatrix");
    EXPECT_EQ(Tamsel::MarkPlacement::KindFor(std::string(31, 'A')), "gs1DataMatrix");

    // One code serves all three rows: each makes its own numbering, and taking without reserving
    // leaves the code free in the store.
    Free(1);
    // The matrix has to hold the token and nothing else, because any extra character such as the x
    // here would become part of the encoded code.
    struct Row {
        const char* name;
        Json matrix;
        std::string message;
    } const rows[] = {
        {"pack-code kind for a unit code", NumberingElement("dataMatrix", "{КМ}"), std::string(Tamsel::MarkPlacement::WrongMatrix)},
        {"more than the token", NumberingElement("gs1DataMatrix", "x{КМ}"), std::string(Tamsel::MarkPlacement::WrongMatrix)},
        {"the bare token", NumberingElement("gs1DataMatrix", "{КМ}"), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FieldNumbering numbering(ledger, codes.store, pictures, docs);
        const Json label = NumberingLabel(Json::array({NumberingMark(NumberingMarkId, "КМ")}), Json::array({row.matrix}));
        EXPECT_EQ(NumberingMessage([&] { numbering.Take(NumberingShared(label)); }), row.message);
    }
}

TEST_F(NumberingFixture, TwoVariablesOfOneProductTakeDifferentCodes)
{
    Free(4);
    const Json label = NumberingLabel(Json::array({NumberingMark(NumberingMarkId, "КМ1"), NumberingMark(NumberingSecondMarkId, "КМ2")}),
        Json::array({NumberingElement("gs1DataMatrix", "{КМ1}"), NumberingElement("gs1DataMatrix", "{КМ2}")}));
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    const auto first = numbering.Number(std::make_shared<const Json>(label));
    const auto second = numbering.Number(std::make_shared<const Json>(label));
    // Codes are handed out copy by copy, so the first copy gets 1 and 2 and the second gets 3 and
    // 4. AllCodes lists them by variable instead: 1 and 3 for the first variable, then 2 and 4 for
    // the second.
    EXPECT_EQ(numbering.AllCodes(),
        (std::vector<std::string> {CodeStoreTests::StoreCodeText(1), CodeStoreTests::StoreCodeText(3),
            CodeStoreTests::StoreCodeText(2), CodeStoreTests::StoreCodeText(4)}));
    EXPECT_EQ(first->at("elements")[0]["barcodeValue"], CodeStoreTests::StoreCodeText(1));
    EXPECT_EQ(first->at("elements")[1]["barcodeValue"], CodeStoreTests::StoreCodeText(2));
    EXPECT_EQ(second->at("elements")[1]["barcodeValue"], CodeStoreTests::StoreCodeText(4));

    // The states move in two steps: reserving holds the four codes for this run, and only Printed
    // marks them as used.
    numbering.Reserve();
    EXPECT_EQ(InState("reserved", 4), 4u);
    numbering.Printed();
    EXPECT_EQ(InState("printed", 4), 4u);
}

TEST_F(NumberingFixture, ShortCodesGiveSamplesAndStopTheReservation)
{
    Free(2);
    const Json label = NumberingLabel(Json::array({NumberingMark(NumberingMarkId, "КМ")}), Json::array({NumberingElement("gs1DataMatrix", "{КМ}")}));
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    for (int copy = 0; copy < 5; ++copy) {
        numbering.Take(NumberingShared(label));
    }
    const std::vector<std::string> all = numbering.AllCodes();
    ASSERT_EQ(all.size(), 5u);
    // The first two copies take the real codes. Copies three to five get the sample text of the
    // product, so they can still be shown, though not reserved.
    for (std::size_t copy = 2; copy < 5; ++copy) {
        EXPECT_EQ(all[copy], DocumentFields::HonestSample(CodeStoreTests::StoreGtin));
    }
    EXPECT_EQ(numbering.Summary(), "Нужно 5 кодов, есть 2");
    EXPECT_EQ(numbering.ShortageProduct(), codes.store.NameOf(CodeStoreTests::StoreGtin));
    // Reservation is all or nothing: with 5 needed and 2 present it throws, and the two real codes
    // stay out of the reserved state.
    EXPECT_EQ(NumberingMessage([&] { numbering.Reserve(); }), "Нужно 5 кодов, есть 2");
    EXPECT_EQ(InState("reserved", 2), 0u);
}

TEST_F(NumberingFixture, ReleaseReturnsWhatWasNotUsed)
{
    Free(5);
    const Json label = NumberingLabel(Json::array({NumberingCounter(), NumberingMark(NumberingMarkId, "КМ")}),
        Json::array({NumberingElement("text", "{Номер}"), NumberingElement("gs1DataMatrix", "{КМ}")}));
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    for (int copy = 0; copy < 5; ++copy) {
        numbering.Take(NumberingShared(label));
    }
    numbering.Reserve();
    EXPECT_EQ(ledger.Next(NumberingCounter()), 6);
    EXPECT_EQ(InState("reserved", 5), 5u);

    // The callback tells how many copies were used. With 3 of 5, numbers 1 to 3 and three codes
    // are final, the ledger goes from 6 back to 4, and the other two codes become free again.
    EXPECT_TRUE(numbering.Release([](const std::string&) { return 3; }));
    EXPECT_EQ(ledger.Next(NumberingCounter()), 4);
    EXPECT_EQ(InState("printed", 5), 3u);
    EXPECT_EQ(InState("free", 5), 2u);
    EXPECT_EQ(LastJournalLine(), "Отправлено на печать: 3. Возвращено в свободные: 2.");
}

TEST_F(NumberingFixture, ACounterMovedByAnotherRunStays)
{
    const Json label = NumberingLabel(Json::array({NumberingCounter()}), Json::array());
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    for (int copy = 0; copy < 5; ++copy) {
        numbering.Take(NumberingShared(label));
    }
    numbering.Reserve();

    FieldNumbering other(ledger, codes.store, pictures, docs);
    other.Take(NumberingShared(label));
    other.Reserve();
    // The first run holds 1 to 5 and the other holds 6, so next is 7. Going back to 4 would hand
    // out 6 a second time, so the release returns false and numbers 4 and 5 are left as a gap.
    EXPECT_FALSE(numbering.Release([](const std::string&) { return 3; }));
    EXPECT_EQ(ledger.Next(NumberingCounter()), 7);

    FieldNumbering late(ledger, codes.store, pictures, docs);
    late.Take(NumberingShared(label));
    // The late run planned its number while next was 7. The ledger moved before it reserved, so
    // reserving has to refuse; otherwise the reservation would no longer match the numbers already
    // placed on its copies.
    ledger.Set({{NumberingCounterId, 50}});
    EXPECT_EQ(NumberingMessage([&] { late.Reserve(); }), FieldNumbering::CountersTakenMessage);
}

TEST_F(NumberingFixture, ACounterExportIsSettledWhenPublishedAndGivenBackWhenNot)
{
    const auto label = NumberingShared(NumberingLabel(Json::array({NumberingCounter()}), Json::array()));
    const std::string bytes = "abc";
    // The span only points into the string, so the string has to stay alive and unchanged while
    // the span is in use.
    const std::span<const unsigned char> content(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    const std::string target = codes.folder.Path("out/label.png");
    // The stage file holds the same bytes as the content passed on, because the ledger records
    // their digest and the stage is later judged intact by it.
    codes.folder.Write("out/.tamsel-0123456789abcdef0123456789abcdef.tmp", bytes);

    const std::string stage = codes.folder.Path("out/.tamsel-0123456789abcdef0123456789abcdef.tmp");
    FieldNumbering cancelled(ledger, codes.store, pictures, docs);
    EXPECT_THAT(cancelled.JobId(), ::testing::MatchesRegex("print-[0-9a-f]{32}"));
    cancelled.Number(label);
    cancelled.WithExportLock([&] {
        cancelled.ReserveExport(target, stage, content, std::nullopt);
        EXPECT_EQ(ledger.Next(NumberingCounter()), 2) << "an active output is not judged";
        // This is the well-known SHA-256 of the text abc, written in capitals. Finding it in the
        // ledger file shows that the output was recorded before anything was published.
        EXPECT_THAT(TempFolder::Read(ledger.Path()),
            ::testing::HasSubstr("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    });
    cancelled.CancelFileExport();
    EXPECT_EQ(ledger.Next(NumberingCounter()), 1) << "the intact stage gives the numbers back";

    // The second run needs a stage file to rename, so it is written again without relying on what
    // the cancelled run left behind.
    codes.folder.Write("out/.tamsel-0123456789abcdef0123456789abcdef.tmp", bytes);
    FieldNumbering published(ledger, codes.store, pictures, docs);
    published.Number(label);
    published.WithExportLock([&] {
        published.ReserveExport(target, stage, content, std::nullopt);
        // The rename stands for publishing: afterwards the target holds the recorded bytes and the
        // stage is gone. FinishExport then makes the number final and next stays at 2, where the
        // cancelled run went back to 1.
        std::filesystem::rename(stage, target);
    });
    EXPECT_TRUE(published.FinishExport());
    EXPECT_EQ(ledger.Next(NumberingCounter()), 2);
}

}

namespace {

using Tamsel::LiteralTemplate;

// A marking code the real rules accept: a serial of six characters and a check part.
std::string NumberingLiteralCode(int n)
{
    // The parts are 01 with the GTIN, 21 with the serial, the separator 0x1d and 93 with the check
    // part. The number has to be one digit to keep the serial at six characters. The separator is
    // a literal of its own because a hex escape would swallow the 93 after it.
    return std::string("01") + CodeStoreTests::StoreGtin + "21A1b2C" + std::to_string(n) + "\x1d" + "93Ab1c";
}

// The key is the GTIN and the serial joined by a slash. The check part is left out, so this is
// shorter than the code itself.
std::string NumberingLiteralKey(int n) { return std::string(CodeStoreTests::StoreGtin) + "/A1b2C" + std::to_string(n); }

// A 1×1 grey PNG whose bytes after the picture carry the test reader's code lines.
std::string NumberingPictureWith(const std::vector<std::string>& codes)
{
    std::vector<unsigned char> bytes = Orvane::Core::Base64::Decode(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg==");
    std::string trailer = "CODES\n";
    for (const std::string& code : codes) {
        trailer += code + "\n";
    }
    // The lines go after the picture data, so the signature at the start stays intact. Different
    // codes also give a different Base64 text, which makes each picture a separate entry for the
    // cache.
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return Orvane::Core::Base64::Encode(bytes);
}

Json NumberingPicture(const std::string& base64)
{
    return {{"kind", "image"}, {"id", "picture-1"}, {"imageBase64", base64}, {"imageMime", "image/png"}};
}

TEST_F(NumberingFixture, CodesWrittenOnTheLabelBecomeVariablesAndAreReservedOnce)
{
    const std::string code = NumberingLiteralCode(7);
    Json matrix = NumberingElement("gs1DataMatrix", code);
    // The two matrices carry the same code under different ids, so the test can see which element
    // gives the variable its name.
    matrix["id"] = "m-1";
    Json again = matrix;
    again["id"] = "m-2";
    const auto label = NumberingShared(NumberingLabel(Json::array(), Json::array({matrix, again})));

    const Tamsel::LabelMarks marks(pictures);
    // The code is written twice but becomes one variable, named after the first element that holds
    // it. The second matrix then refers to {КМ m-1}, so both print the same code and one code is
    // reserved.
    const LiteralTemplate copy = LiteralTemplate::Of(label, marks);
    ASSERT_EQ(copy.Fixed.size(), 1u) << "one variable per distinct text";
    EXPECT_EQ(copy.Fixed.at("m-1"), code);
    EXPECT_EQ(copy.Document->at("variables")[0]["name"], "КМ m-1");
    EXPECT_EQ(copy.Document->at("elements")[1]["barcodeValue"], "{КМ m-1}");
    EXPECT_EQ(label->at("elements")[0]["barcodeValue"], code) << "the source stays as it was";

    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    EXPECT_TRUE(numbering.Needed(*label));
    const auto printed = numbering.Number(label);
    EXPECT_EQ(printed->at("elements")[0]["barcodeValue"], code);
    EXPECT_EQ(numbering.AllCodes(), std::vector<std::string> {code});
    numbering.Reserve();
    // The code was not imported by the test. Reserving adds it to the store, so a code typed on a
    // label is held in the same way as one from the stock.
    EXPECT_EQ(codes.store.ReadQuery()->Products.at(0).Codes.Find(NumberingLiteralKey(7))->State, "reserved");

    // A second copy in the run cannot print the same code again: it is short.
    numbering.Take(label);
    EXPECT_EQ(numbering.Summary(), "Нужно 2 кодов, есть 1");

    Json wrongKind = matrix;
    wrongKind["kind"] = "dataMatrix";
    EXPECT_EQ(NumberingMessage([&] { LiteralTemplate::Of(NumberingShared(NumberingLabel(Json::array(), Json::array({wrongKind}))), marks); }),
        LiteralTemplate::WrongMatrixKind);
}

TEST_F(NumberingFixture, AStoreCodeIsNotTakenAgainWhenTheLabelAlsoWritesIt)
{
    const std::vector<std::string> stored {NumberingLiteralCode(1), NumberingLiteralCode(2)};
    codes.store.Import("codes.txt", stored, {});
    // The first free code in the store is also written on the label. Both are marks of the same
    // copy, so without a check across them the copy would carry one code twice.
    const Json label = NumberingLabel(Json::array({NumberingMark(NumberingMarkId, "КМ")}),
        Json::array({NumberingElement("gs1DataMatrix", "{КМ}"), NumberingElement("gs1DataMatrix", NumberingLiteralCode(1))}));
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    numbering.Take(NumberingShared(label));
    const std::vector<std::string> all = numbering.AllCodes();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(all[0], all[1]);
}

TEST_F(NumberingFixture, PictureCodesAreReadOnceAndForgottenLeastRecentlyUsedFirst)
{
    const std::string code = NumberingLiteralCode(3);
    // The second line does not follow the rules of a marking code, so it is dropped without
    // spoiling the first.
    const std::string picture = NumberingPictureWith({code, "not a marking code"});
    EXPECT_EQ(pictures.Codes(picture), std::vector<std::string> {code});
    EXPECT_EQ(pictures.Codes(picture), std::vector<std::string> {code});
    EXPECT_EQ(pictureReads, 1);

    // These pictures all differ and fill the whole cache, so the first picture, which was not
    // asked for in between, has to give way and is read again afterwards.
    for (std::size_t n = 0; n < Tamsel::PictureMarks::CacheLimit; ++n) {
        pictures.Codes(NumberingPictureWith({"no code " + std::to_string(n)}));
    }
    const int before = pictureReads;
    pictures.Codes(picture);
    EXPECT_EQ(pictureReads, before + 1) << "the first picture was forgotten";

    // Text that is not Base64, bytes that are not a picture and a reader that throws all give an
    // empty list. The last row is the same PNG without the marker lines, which makes the test
    // reader throw, and Codes does not pass that on.
    struct Row {
        const char* name;
        std::string base64;
    } const rows[] = {
        {"no Base64", "%%%"},
        {"not a picture", Orvane::Core::Base64::Encode(std::vector<unsigned char>(64, 'x'))},
        {"reader fails", Orvane::Core::Base64::Encode(Orvane::Core::Base64::Decode(
             "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg=="))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(pictures.Codes(row.base64).empty());
    }
}

TEST_F(NumberingFixture, ACodeInAPictureIsReservedUnderAnIdOfItsPicture)
{
    const std::string code = NumberingLiteralCode(4);
    const auto label = NumberingShared(NumberingLabel(Json::array(), Json::array({NumberingPicture(NumberingPictureWith({code}))})));
    const LiteralTemplate copy = LiteralTemplate::Of(label, Tamsel::LabelMarks(pictures));
    // The id is computed from the picture's id and the key of the code. The same picture on the
    // same label therefore gives the same id, and its form is that of a GUID like the other
    // variable ids.
    const std::string id = LiteralTemplate::PictureCodeId("picture-1", NumberingLiteralKey(4));
    EXPECT_THAT(id, ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
    EXPECT_EQ(copy.Fixed.at(id), code);

    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    numbering.Number(label);
    EXPECT_EQ(numbering.AllCodes(), std::vector<std::string> {code});
    EXPECT_EQ(numbering.ImageMarks(NumberingPictureWith({code})), std::vector<std::string> {code});
}

TEST_F(NumberingFixture, ALabelNeedsNumberingForCountersCodesAndMatricesOfVariables)
{
    const Json text {{"kind", "text"}, {"id", "33333333-3333-4333-8333-3333333333aa"}, {"name", "Партия"}, {"value", "A1"}};
    // A text variable in a visible matrix needs numbering even though its value A1 is no marking
    // code, while the same variable in a text element or a hidden matrix does not. A code inside a
    // picture counts just as one in a matrix does.
    struct Row {
        const char* name;
        Json label;
        bool needed;
    } const rows[] = {
        {"plain", NumberingLabel(Json::array({text}), Json::array({NumberingElement("text", "{Партия}")})), false},
        {"counter", NumberingLabel(Json::array({NumberingCounter()}), Json::array()), true},
        {"matrix of a variable", NumberingLabel(Json::array({text}), Json::array({NumberingElement("gs1DataMatrix", "{Партия}")})), true},
        {"hidden matrix of a variable", NumberingLabel(Json::array({text}), Json::array({NumberingElement("gs1DataMatrix", "{Партия}", true)})), false},
        {"code in a matrix", NumberingLabel(Json::array(), Json::array({NumberingElement("gs1DataMatrix", NumberingLiteralCode(5))})), true},
        {"code in a picture", NumberingLabel(Json::array(), Json::array({NumberingPicture(NumberingPictureWith({NumberingLiteralCode(5)}))})), true},
    };
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(numbering.Needed(row.label), row.needed);
    }
}

}

namespace {

// A pool that puts the store's next codes in as free codes, as a take job would.
class ImportingPool final : public Tamsel::CodePool {
public:
    ImportingPool(const Tamsel::HonestCodeStore& store, std::vector<std::string> codes)
        : store_(store)
        , codes_(std::move(codes))
    {
    }
    bool Pooled() const override { return true; }
    // The codes are imported before the result is returned, so the caller finds them free in the
    // store when it looks again. The list of texts and the stop token are not used here.
    JobResult Prepare(std::span<const Need> needs, std::span<const std::string>, std::string_view job, std::stop_token) override
    {
        // The needs are copied because a span owns nothing and the test looks at them after the
        // call.
        asked.assign(needs.begin(), needs.end());
        store_.Import("pool", codes_, {});
        return {std::string(job), {}, false};
    }
    std::vector<Need> asked;

private:
    // The pool keeps a reference, so the store has to outlive it.
    const Tamsel::HonestCodeStore& store_;
    std::vector<std::string> codes_;
};

TEST_F(NumberingFixture, CodesFromThePoolReplaceTheSamplesOfCopiesAlreadyFilled)
{
    Free(2);
    const auto label = NumberingShared(NumberingLabel(Json::array({NumberingMark(NumberingMarkId, "КМ")}), Json::array({NumberingElement("gs1DataMatrix", "{КМ}")})));
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    std::vector<FieldNumbering::DocumentPtr> filled;
    for (int copy = 0; copy < 5; ++copy) {
        // The documents are kept as pointers, so the test can later see whether copies that were
        // already handed out change.
        filled.push_back(numbering.Number(label));
    }
    const std::string sample = DocumentFields::HonestSample(CodeStoreTests::StoreGtin);
    EXPECT_EQ(filled[4]->at("elements")[0]["barcodeValue"], sample);

    Tamsel::NoCodePool none;
    numbering.CoverFromPool(none, {});
    EXPECT_EQ(numbering.Summary(), "Нужно 5 кодов, есть 2") << "a store bound to no workspace covers nothing";

    ImportingPool pool(codes.store, {CodeStoreTests::StoreCodeText(3), CodeStoreTests::StoreCodeText(4), CodeStoreTests::StoreCodeText(5)});
    numbering.CoverFromPool(pool, {});
    ASSERT_EQ(pool.asked.size(), 1u);
    // Five copies with two codes in the store leave three samples, and only those three are asked
    // for.
    EXPECT_EQ(pool.asked[0].Count, 3);
    for (int copy = 0; copy < 5; ++copy) {
        // The pointers are the ones kept earlier, so the samples were replaced in documents
        // already given out. The copies keep their order: the first two hold their old codes, and
        // the next three get 3, 4 and 5.
        EXPECT_EQ(filled[static_cast<std::size_t>(copy)]->at("elements")[0]["barcodeValue"], CodeStoreTests::StoreCodeText(copy + 1));
    }
    EXPECT_EQ(numbering.Summary(), "");
    numbering.Reserve();
    EXPECT_EQ(InState("reserved", 5), 5u);
}

TEST_F(NumberingFixture, ACopyWithOneProductShortTwiceCannotBeRefilled)
{
    const auto label = NumberingShared(NumberingLabel(Json::array({NumberingMark(NumberingMarkId, "КМ1"), NumberingMark(NumberingSecondMarkId, "КМ2")}),
        Json::array({NumberingElement("gs1DataMatrix", "{КМ1}"), NumberingElement("gs1DataMatrix", "{КМ2}")})));
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    // The store is empty, so both matrices of the copy get the sample. It depends only on the
    // GTIN, so the two texts are equal.
    numbering.Number(label);
    Free(2);
    // Two codes are free by now, so the refusal is not about a shortage: the copy lacks two codes
    // of one product, and a document already filled cannot be refilled in that case.
    EXPECT_EQ(NumberingMessage([&] { numbering.Refill(); }), FieldNumbering::DataChangedMessage);
}

}

namespace {

TEST_F(NumberingFixture, TheReprintRecordNamesEachCopyWithItsNumbersAndCodes)
{
    Free(3);
    const auto label = NumberingShared(NumberingLabel(Json::array({NumberingCounter(), NumberingMark(NumberingMarkId, "КМ")}),
        Json::array({NumberingElement("text", "{Номер}"), NumberingElement("gs1DataMatrix", "{КМ}")})));
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    std::vector<std::int32_t> announced;
    numbering.Options().Printer = "TSC TE200";
    // The callback holds a reference to the list, which therefore has to live as long as the
    // numbering may announce attempts.
    numbering.Options().OnAttempt = [&](std::int32_t count) { announced.push_back(count); };
    for (int copy = 0; copy < 3; ++copy) {
        numbering.Number(label);
    }

    // The callback limits the record to two copies. Total still says 3, as it counts what the run
    // made and not what the record lists.
    const Tamsel::ReprintJob record = numbering.ReprintRecord([](const std::string&) { return 2; });
    EXPECT_EQ(record.Id, numbering.JobId());
    EXPECT_EQ(record.Title, "Этикетка");
    EXPECT_EQ(record.Printer, "TSC TE200");
    EXPECT_EQ(record.Total, 3);
    EXPECT_FALSE(record.Attempted);
    ASSERT_EQ(record.Labels.size(), 2u) << "copies past the limit are left out";
    EXPECT_EQ(record.Labels[1].Position, 2);
    EXPECT_EQ(record.Labels[1].Numbers.at(NumberingCounterId), 2);
    EXPECT_EQ(record.Labels[1].Codes.at(NumberingMarkId), CodeStoreTests::StoreCodeText(2));
    EXPECT_THAT(record.Labels[0].Doc, ::testing::MatchesRegex("[0-9a-f]{32}"));

    numbering.Reserve();
    // Attempts are running totals, not steps: 2 and then 3 means that one more copy was sent.
    // Going back to 1 is refused, since copies already announced cannot be taken back.
    numbering.Attempt(2);
    numbering.Attempt(3);
    EXPECT_EQ(announced, (std::vector<std::int32_t> {2, 3}));
    EXPECT_EQ(NumberingMessage([&] { numbering.Attempt(1); }), FieldNumbering::DataChangedMessage) << "an attempt never shrinks";
}

}

namespace {

TEST_F(NumberingFixture, ACodeExportHoldsItsCodesUntilTheFileIsKnownPublishedOrNot)
{
    Free(2);
    const auto label = NumberingShared(NumberingLabel(Json::array({NumberingCounter(), NumberingMark(NumberingMarkId, "КМ")}),
        Json::array({NumberingElement("text", "{Номер}"), NumberingElement("gs1DataMatrix", "{КМ}")})));
    const std::string bytes = "png";
    const std::span<const unsigned char> content(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    const std::string stageName = ".tamsel-0123456789abcdef0123456789abcdef.tmp";
    const std::string stage = codes.folder.Path("out/" + stageName);
    const std::string target = codes.folder.Path("out/label.png");

    codes.folder.Write("out/" + stageName, bytes);
    FieldNumbering cancelled(ledger, codes.store, pictures, docs);
    cancelled.Number(label);
    EXPECT_TRUE(cancelled.ExportsMarks());
    cancelled.WithExportLock([&] {
        cancelled.ReserveExport(target, stage, content, std::nullopt);
        // The run has one copy, so one of the two codes is held while the file is not yet
        // published, and the counter moves with it.
        EXPECT_EQ(InState("reserved", 2), 1u);
        EXPECT_EQ(ledger.Next(NumberingCounter()), 2);
    });
    cancelled.CancelFileExport();
    // The stage was intact and nothing was published, so the code and the number are both given
    // back.
    EXPECT_EQ(InState("free", 2), 2u);
    EXPECT_EQ(ledger.Next(NumberingCounter()), 1);

    codes.folder.Write("out/" + stageName, bytes);
    FieldNumbering published(ledger, codes.store, pictures, docs);
    published.Number(label);
    published.WithExportLock([&] {
        published.ReserveExport(target, stage, content, std::nullopt);
        // The rename happens inside the lock, so the reservation and the publishing form one step
        // for others who take the same lock.
        std::filesystem::rename(stage, target);
    });
    EXPECT_TRUE(published.FinishExport());
    // Once the file is known to be published, the held code counts as printed and the other one
    // stays out of it.
    EXPECT_EQ(InState("printed", 2), 1u);
    EXPECT_EQ(ledger.Next(NumberingCounter()), 2);
}

}

namespace {

TEST_F(NumberingFixture, KeysTheLabelMayTakeRestrictTheCodesAndAreCheckedAgainWhenReserving)
{
    Free(3);
    std::set<std::string, std::less<>> allowed {CodeStoreTests::StoreKeyOf(2)};
    const auto label = NumberingShared(NumberingLabel(Json::array({NumberingMark(NumberingMarkId, "КМ")}), Json::array({NumberingElement("gs1DataMatrix", "{КМ}")})));
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    // The callback holds a reference to the set but returns a copy, so each call answers with the
    // content of that moment. The test relies on this when it changes the set later.
    numbering.Options().AllowedKeys = [&](const Json&, std::string_view) { return std::optional(allowed); };
    // Code 1 would come first by order, but only the key of code 2 is allowed, so that one is
    // taken.
    numbering.Take(label);
    EXPECT_EQ(numbering.AllCodes(), std::vector<std::string> {CodeStoreTests::StoreCodeText(2)});

    // The copy already carries code 2, which is no longer allowed. Reserving asks the callback
    // again and refuses, and none of the three codes is reserved.
    allowed = {CodeStoreTests::StoreKeyOf(3)};
    EXPECT_EQ(NumberingMessage([&] { numbering.Reserve(); }), FieldNumbering::DataChangedMessage);
    EXPECT_EQ(InState("reserved", 3), 0u);
}

}

namespace {

// The sealing of a profile whose disk is full: documents with pictures cannot be stored for reprints.
class FullDiskVault final : public Tamsel::CodeVault {
public:
    std::vector<unsigned char> Seal(std::span<const unsigned char>) const override
    {
        // The error carries ENOSPC, the system's code for a full disk, so the failure has the type
        // that a real write would give.
        throw Orvane::Platform::IoError::FromErrno(ENOSPC, "write", "reprint-labels");
    }
    std::vector<unsigned char> Open(std::span<const unsigned char> bytes, const std::string&) const override
    {
        return {bytes.begin(), bytes.end()};
    }
};

TEST_F(NumberingFixture, AReprintStoreThatCannotBeWrittenCostsTheReprintsButNotThePrintNorItsCodes)
{
    Free(3);
    FullDiskVault fullDisk;
    // Only the reprint documents use the failing vault. The code store keeps the vault of the
    // fixture, so codes can still be reserved and written.
    const Tamsel::ReprintDocs unwritable {fullDisk, codes.store};
    // The image is needed for the test, since it makes storing the document fail. It has no
    // picture data, so it adds no code of its own.
    const auto label = NumberingShared(NumberingLabel(Json::array({NumberingCounter(), NumberingMark(NumberingMarkId, "КМ")}),
        Json::array({NumberingElement("text", "{Номер}"), NumberingElement("gs1DataMatrix", "{КМ}"), Json {{"kind", "image"}, {"id", "logo"}}})));
    FieldNumbering numbering(ledger, codes.store, pictures, unwritable);
    numbering.Options().AttemptSettled = true;
    for (int copy = 0; copy < 3; ++copy) {
        numbering.Number(label);
    }

    numbering.Reserve();
    EXPECT_EQ(InState("reserved", 3), 3u);
    EXPECT_EQ(ledger.Next(NumberingCounter()), 4);
    const auto pending = codes.store.ReadQuery()->PendingPrints;
    ASSERT_EQ(pending.size(), 1u);
    ASSERT_EQ(pending[0].Labels.size(), 3u) << "every reserved code is named by its label, for the settling";
    for (const Tamsel::ReprintZiver& recorded : pending[0].Labels) {
        // The empty document name marks a label that cannot be reprinted. Its code is still
        // listed, because settling has to know which code belongs to which label.
        EXPECT_EQ(recorded.Doc, "") << "no document to reprint";
        EXPECT_EQ(recorded.Codes.size(), 1u);
    }
    // The failure does not stop Reserve, so this recorded fault is where it can still be seen.
    ASSERT_TRUE(Tamsel::AppFaults::Last().has_value());
    EXPECT_NE(Tamsel::AppFaults::Last()->find("IoError"), std::string::npos);

    numbering.Attempt(3);
    // All three copies were announced but two were printed. The first two labels in the record
    // have their codes marked as printed, and the third code goes back to free.
    codes.store.FinishAttempt(numbering.JobId(), 2);
    EXPECT_EQ(InState("printed", 3), 2u);
    EXPECT_EQ(InState("free", 3), 1u) << "the label never sent gives its code back";
}

TEST_F(NumberingFixture, ACopyOnASheetIsRecordedWithItsCellAndItsPlacementAlone)
{
    Free(2);
    const auto label = NumberingShared(NumberingLabel(Json::array({NumberingMark(NumberingMarkId, "КМ")}),
        Json::array({NumberingElement("gs1DataMatrix", "{КМ}")})));
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    numbering.Options().Sheet = Orvane::Print::PrintSheetOptions {};
    // Cells are matched to copies in order: the first copy lies in cell 4, the second in cell 7.
    numbering.Options().Cells = {4, 7};
    const Json sheet {{"format", "A4"},
        {"placements", {{"4", {{"id", "p4"}, {"document", *label}}}, {"7", {{"id", "p7"}, {"document", *label}}}}}};
    numbering.Number(label);
    numbering.Number(label);
    // Copies are counted from 1 here, so 2 is the copy in cell 7, and "7" is its key in the
    // placements. Nothing is remembered for the first copy, which is why its placement is empty
    // below.
    numbering.RememberPlacement(2, sheet, "7");

    // An empty callback sets no limit, so both copies are recorded.
    const Tamsel::ReprintJob record = numbering.ReprintRecord({});
    ASSERT_EQ(record.Labels.size(), 2u);
    EXPECT_EQ(record.Labels[0].Cell, 4);
    EXPECT_EQ(record.Labels[1].Cell, 7);
    EXPECT_TRUE(record.Labels[1].Sheet.has_value());
    EXPECT_FALSE(record.Labels[0].Placement.has_value());
    ASSERT_TRUE(record.Labels[1].Placement.has_value());
    const auto placed = docs.Load(*record.Labels[1].Placement);
    ASSERT_NE(placed, nullptr);
    // The label's document is taken out of the placement because the record already names it
    // separately. The other cell's placement is dropped, while settings of the sheet such as the
    // format stay.
    EXPECT_EQ(placed->at("placements"), (Json {{"7", {{"id", "p7"}}}})) << "only its own placement, without the label";
    EXPECT_EQ(placed->at("format"), "A4");
}

}

namespace {

// A resumable job puts each copy back from the document, the counter's first number and the codes
// in copy order: the copies it rebuilds are the very copies the numbering made.
TEST_F(NumberingFixture, AJobKeepsWhatRebuildsEachCopyAndNothingForCodesWrittenOnTheLabel)
{
    Free(3);
    const auto label = NumberingShared(NumberingLabel(Json::array({NumberingCounter(7), NumberingMark(NumberingMarkId, "КМ1")}),
        Json::array({NumberingElement("text", "№ {Номер}"), NumberingElement("gs1DataMatrix", "{КМ1}")})));
    FieldNumbering numbering(ledger, codes.store, pictures, docs);
    std::vector<FieldNumbering::Values> taken;
    for (int copy = 0; copy < 3; ++copy) {
        taken.push_back(numbering.Take(label));
    }
    // Values for a wrong number of copies would put codes on the wrong ones or leave some without,
    // so nothing is given at all.
    EXPECT_FALSE(numbering.ForJob(4)) << "a count other than the copies taken";
    const std::optional<FieldNumbering::JobValues> values = numbering.ForJob(3);
    ASSERT_TRUE(values);
    // One number per counter is enough, since the others follow from the step: the third copy gets
    // 7 + 2 = 9. Codes follow no such rule, so they are kept one by one.
    EXPECT_EQ(values->FirstNumbers, (std::map<std::string, std::int64_t, std::less<>> {{NumberingCounterId, 7}}));
    EXPECT_EQ(values->Codes.at(NumberingMarkId),
        (std::vector<std::string> {CodeStoreTests::StoreCodeText(1), CodeStoreTests::StoreCodeText(2), CodeStoreTests::StoreCodeText(3)}));

    Tamsel::PrintJob job;
    job.Total = 3;
    job.Document = label;
    job.FirstNumbers = values->FirstNumbers;
    job.Codes = values->Codes;
    for (int copy = 0; copy < 3; ++copy) {
        // The pointers are followed so that the contents are compared. Copies count from 0 here,
        // and the job has to give the same document as the values taken at first.
        EXPECT_EQ(*job.Ziver(copy), *numbering.Apply(label, taken[std::size_t(copy)])) << copy;
    }

    FieldNumbering literal(ledger, codes.store, pictures, docs);
    // The code stands in the label itself and not in a variable of it, so there is no variable id
    // under which a job could keep it.
    literal.Take(NumberingShared(NumberingLabel(Json::array(), Json::array({NumberingElement("gs1DataMatrix", NumberingLiteralCode(9))}))));
    EXPECT_FALSE(literal.ForJob(1)) << "a code written on the label is no job's to put back";
}

}
