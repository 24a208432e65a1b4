// Exports that hold marking codes: finished as used, cancelled, and recovered at start by what the
// exported file, its retry files and its staging file show; counter numbers settled with them.
#include "CodeStoreTestSupport.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/output/FieldCounterStore.h"
#include "core/digests/Sha256.h"
#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace CodeStoreTests;
using Tamsel::HonestCodeStore;

namespace {

// One id ties the parts of an export together: the reservation, the Job of its codes, the pending
// counter entry, the replay and the reprint record.
const std::string ExportedId = "print-0123456789abcdef0123456789abcdef";
const std::string ReservedCounterId = "bb41912c-39db-4a01-a7d1-cb8019dfd754";
const std::string ExportStagingName = ".tamsel-00112233445566778899aabbccddeeff.tmp";
const std::string ExportedBytes = "%PDF-1.7 three labels, each with its marking code";

// Upper-case hexadecimal, since MatchesFile treats the same digest in lower case as a mismatch.
// The unsigned char parameter keeps toupper within the range it is defined for.
std::string ExportDigest(std::string_view bytes)
{
    Orvane::Core::Sha256 hash;
    hash.Update(bytes);
    std::string digest = hash.Final();
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

// Gives an empty text when nothing is thrown, so comparing with an expected message also fails if
// the action succeeds.
std::string ExportFailureText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

// A store whose codes 1-3 are reserved for one export of three labels (code 4 stays free), its
// replay saved, and a counter whose range 10..12 the export reserved.
struct ExportFixture {
    ClockScope time;
    StoreFixture fixture;
    // Members are initialised in the order they are declared, and this one and the two paths below
    // take their folder from fixture, so fixture has to stay above them.
    Tamsel::FieldCounterStore counters {fixture.folder.Path("profile/field-counters.json")};
    std::string file = fixture.folder.Path("out/labels.pdf");
    std::string staging = fixture.folder.Path("out/" + ExportStagingName);

    // RecoverExports takes no counter store, and FinishExport may be called without one; both then
    // settle counters through the services, so the pointer has to be set there.
    ExportFixture() { fixture.services.counters = &counters; }

    HonestCodeStore::ExportReservation Reservation() const
    {
        HonestCodeStore::ExportReservation reservation;
        reservation.File = file;
        reservation.Digest = ExportDigest(ExportedBytes);
        reservation.Staging = ExportStagingName;
        reservation.History.Id = ExportedId;
        reservation.History.Title = "Этикетки";
        reservation.History.Printer = "PDF";
        reservation.History.Total = 3;
        for (int n = 1; n <= 3; ++n) {
            Tamsel::ReprintZiver label;
            label.Position = n;
            label.Doc = "doc-" + std::to_string(n);
            label.Codes = {{"code", StoreCodeText(n)}};
            // Labels 1 to 3 get the numbers 10, 11 and 12, the range the counter file written by
            // Reserve has pending for this export.
            label.Numbers = {{ReservedCounterId, 9 + n}};
            reservation.History.Labels.push_back(label);
        }
        return reservation;
    }

    // Writes the store through its records: the reservation, its replay and its reserved codes.
    void Reserve(const HonestCodeStore::ExportReservation& reservation) const
    {
        auto content = std::make_shared<HonestCodeStore::Data>();
        HonestCodeStore::Product product;
        product.Gtin = StoreGtin;
        for (int n = 1; n <= 4; ++n) {
            HonestCodeStore::Entry entry;
            entry.Code = StoreCodeText(n);
            // Codes 1 to 3 point back to the export through Job; code 4 keeps the default state
            // and shows whether a settlement touches codes that are not its own.
            if (n <= 3) {
                entry.State = "reserved";
                entry.Job = reservation.History.Id;
            }
            product.Codes.Add(StoreKeyOf(n), entry);
        }
        content->Products.push_back(std::move(product));
        content->Exports.emplace(reservation.History.Id, reservation);
        fixture.store.SaveReplay(reservation.History.Id, {ExportedBytes.begin(), ExportedBytes.end()});
        fixture.store.Write(content, false);
        // The counter already stands at 13, past the reserved 10 to 12, and the pending entry
        // remembers 10. Using the export drops the entry and leaves 13; returning it puts the
        // counter back to 10.
        fixture.folder.Write("profile/field-counters.json",
            R"({"version":1,"counters":{")" + ReservedCounterId + R"(":{"next":13,"pending":[{"export":")" + reservation.History.Id
                + R"(","previous":10}]}}})");
    }

    std::shared_ptr<const HonestCodeStore::Data> Content() const { return fixture.store.ReadForChange(); }

    // Returns a copy, because the data read for this call may be released as soon as the call
    // ends.
    HonestCodeStore::Entry Code(int n) const { return *Content()->Products.at(0).Codes.Find(StoreKeyOf(n)); }

    std::string CounterText() const { return TempFolder::Read(counters.Path()); }
    bool ReplayKept() const { return std::filesystem::exists(fixture.store.ReplayFile(ExportedId)); }
    std::string LastJournalLine() const { return Content()->Journal.back().Text; }
};

// A settled counter is written as a bare number instead of the object with next and pending, so
// comparing the whole text also proves that no pending entry is left.
std::string ExportCounterFileAt(const std::string& next)
{
    return R"({"version":1,"counters":{")" + ReservedCounterId + R"(":)" + next + "}}";
}

// A finished export moves its codes from Job to ExportId and PrintedJob, gains a reprint record
// with all three labels, keeps the counter at 13 and no longer needs its replay.
void ExpectExportUsed(const ExportFixture& scene)
{
    const auto content = scene.Content();
    EXPECT_TRUE(content->Exports.empty());
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const auto& entry = *content->Products.at(0).Codes.Find(StoreKeyOf(n));
        EXPECT_EQ(entry.State, "printed");
        EXPECT_EQ(entry.ExportId, ExportedId);
        EXPECT_EQ(entry.PrintedJob, ExportedId);
        EXPECT_EQ(entry.Computer, "PC-1");
        EXPECT_TRUE(entry.Job.empty());
    }
    ASSERT_EQ(content->Reprint.size(), 1u);
    EXPECT_EQ(content->Reprint[0].Id, ExportedId);
    EXPECT_EQ(content->Reprint[0].Labels.size(), 3u);
    EXPECT_EQ(content->Journal.back().Text, "Экспорт: использовано марок 3");
    EXPECT_EQ(scene.CounterText(), ExportCounterFileAt("13"));
    EXPECT_FALSE(scene.ReplayKept());
}

// The reverse of a used export: the codes are free with no trace of it, nothing enters the reprint
// list, the counter goes back to 10, and both the replay and the staging file are gone.
void ExpectExportReturned(const ExportFixture& scene)
{
    const auto content = scene.Content();
    EXPECT_TRUE(content->Exports.empty());
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const auto& entry = *content->Products.at(0).Codes.Find(StoreKeyOf(n));
        EXPECT_EQ(entry.State, "free");
        EXPECT_TRUE(entry.Job.empty());
        EXPECT_TRUE(entry.ExportId.empty());
        EXPECT_FALSE(entry.PrintedAt);
    }
    EXPECT_TRUE(content->Reprint.empty());
    EXPECT_EQ(content->Journal.back().Text, "Прерванный экспорт: возвращено марок 3");
    EXPECT_EQ(scene.CounterText(), ExportCounterFileAt("10"));
    EXPECT_FALSE(scene.ReplayKept());
    EXPECT_FALSE(std::filesystem::exists(scene.staging));
}

// Covers an export that could not be settled. The flag tells how far it got: true means that the
// return was begun and recorded, so a later recovery goes on with the return.
void ExpectExportStillReserved(const ExportFixture& scene, bool returning)
{
    const auto content = scene.Content();
    // A failed ASSERT leaves only this helper, not the calling test; it is needed here because
    // at() would throw for a missing id.
    ASSERT_EQ(content->Exports.count(ExportedId), 1u);
    EXPECT_EQ(content->Exports.at(ExportedId).Returning, returning);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(content->Products.at(0).Codes.Find(StoreKeyOf(n))->State, "reserved");
    }
    EXPECT_NE(scene.CounterText().find("pending"), std::string::npos);
    EXPECT_TRUE(scene.ReplayKept());
}

}

TEST(CodeStoreExports, FinishingSettlesCodesHistoryCountersAndReplayOnce)
{
    ExportFixture scene;
    scene.Reserve(scene.Reservation());
    scene.fixture.folder.Write("out/labels.pdf", ExportedBytes);
    EXPECT_TRUE(scene.fixture.store.FinishExport(ExportedId, &scene.counters));
    ExpectExportUsed(scene);
    EXPECT_EQ(scene.Code(4).State, "free");

    // Settled before: known by the reprint journal, and by the codes once the journal lost it.
    EXPECT_TRUE(scene.fixture.store.FinishExport(ExportedId));
    auto content = scene.fixture.store.ReadForChange();
    content->Reprint.clear();
    scene.fixture.store.Write(content, false);
    EXPECT_TRUE(scene.fixture.store.FinishExport(ExportedId));
    // An id that neither a reservation, nor the reprint list, nor a code mentions gives false
    // instead of an exception.
    EXPECT_FALSE(scene.fixture.store.FinishExport("print-ffffffffffffffffffffffffffffffff"));
}

TEST(CodeStoreExports, AReturningReservationIsNotFinished)
{
    ExportFixture scene;
    auto reservation = scene.Reservation();
    reservation.Returning = true;
    scene.Reserve(reservation);
    const std::string before = scene.fixture.FileText();
    // Once a return has begun, finishing answers false without an exception and writes nothing, so
    // codes cannot be both returned and counted as used.
    EXPECT_FALSE(scene.fixture.store.FinishExport(ExportedId, &scene.counters));
    EXPECT_EQ(scene.fixture.FileText(), before);
    ExpectExportStillReserved(scene, true);
}

// The codes held under the export's id must be exactly those on its labels. The first fault makes
// them 1, 2, 3 and 4 against labels 1 to 3, the second leaves 1 and 3; both are refused before the
// store, the counters or the replay change.
TEST(CodeStoreExports, CodesHeldOtherwiseThanTheLabelsSayAreNeitherSettledNorWritten)
{
    const std::function<void(HonestCodeStore::Data&)> faults[] = {
        // Another code held for the export.
        [](HonestCodeStore::Data& content) {
            auto& entry = *content.Products[0].Codes.Find(StoreKeyOf(4));
            entry.State = "reserved";
            entry.Job = ExportedId;
        },
        // A code of the labels no longer held.
        [](HonestCodeStore::Data& content) {
            auto& entry = *content.Products[0].Codes.Find(StoreKeyOf(2));
            entry.State = "free";
            entry.Job.clear();
        },
    };
    for (std::size_t i = 0; i < std::size(faults); ++i) {
        SCOPED_TRACE(i);
        ExportFixture scene;
        scene.Reserve(scene.Reservation());
        auto content = scene.fixture.store.ReadForChange();
        faults[i](*content);
        scene.fixture.store.Write(content, false);
        const std::string before = scene.fixture.FileText();
        EXPECT_EQ(ExportFailureText([&] { scene.fixture.store.FinishExport(ExportedId, &scene.counters); }),
            "Резерв марки для этого экспорта не совпадает с записью учёта");
        EXPECT_EQ(scene.fixture.FileText(), before);
        EXPECT_NE(scene.CounterText().find("pending"), std::string::npos);
        EXPECT_TRUE(scene.ReplayKept());
    }
}

// Staging counts as the export's own when its bytes are the beginning of the content, at any
// length: none, 11 bytes or all of it. A missing file is no obstacle either.
TEST(CodeStoreExports, CancellingReturnsCodesAndCountersWhateverOwnStagingIsLeft)
{
    struct Row {
        const char* name;
        std::optional<std::string> staged;
    };
    const Row rows[] = {
        {"no staging file yet", std::nullopt},
        {"empty staging file", ""},
        {"partial staging file", ExportedBytes.substr(0, 11)},
        {"whole staging file", ExportedBytes},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExportFixture scene;
        scene.Reserve(scene.Reservation());
        if (row.staged) {
            scene.fixture.folder.Write("out/" + ExportStagingName, *row.staged);
        }
        EXPECT_TRUE(scene.fixture.store.CancelExport(ExportedId, scene.counters));
        ExpectExportReturned(scene);
        EXPECT_FALSE(scene.fixture.store.CancelExport(ExportedId, scene.counters));
    }
}

TEST(CodeStoreExports, AForeignStagingFileStopsTheReturnAfterTheReturningMark)
{
    // The first row starts with the whole content and adds one byte, so comparing only the common
    // length would wrongly accept it; the second begins the same but then differs.
    const std::pair<const char*, std::string> rows[] = {
        {"longer than the content", ExportedBytes + "!"},
        {"other bytes", "%PDF-1.7 someone else's"},
    };
    for (const auto& [name, staged] : rows) {
        SCOPED_TRACE(name);
        ExportFixture scene;
        scene.Reserve(scene.Reservation());
        scene.fixture.folder.Write("out/" + ExportStagingName, staged);
        EXPECT_EQ(ExportFailureText([&] { scene.fixture.store.CancelExport(ExportedId, scene.counters); }),
            "Временный файл экспорта изменился: " + scene.staging);
        // The returning mark is saved before the staging file is checked, so it survives the
        // failure and the next recovery continues the return.
        ExpectExportStillReserved(scene, true);
        EXPECT_TRUE(std::filesystem::exists(scene.staging));

        // The next start tries again: still foreign, reported and kept; once gone, returned.
        std::vector<std::string> errors;
        const auto record = [&errors](const std::string& text) { errors.push_back(text); };
        // A reservation that fails is reported through the callback and left out of the list,
        // which holds only the ones the caller has to decide on.
        EXPECT_TRUE(scene.fixture.store.RecoverExports(record).empty());
        EXPECT_EQ(errors, std::vector<std::string> {scene.file + " — Временный файл экспорта изменился: " + scene.staging});
        ExpectExportStillReserved(scene, true);
        std::filesystem::remove(scene.staging);
        EXPECT_TRUE(scene.fixture.store.RecoverExports(record).empty());
        ExpectExportReturned(scene);
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST(CodeStoreExports, APartialStagingFileIsJudgedByTheReplayWhoseFailureIsTold)
{
    ExportFixture scene;
    scene.Reserve(scene.Reservation());
    scene.fixture.folder.Write("out/" + ExportStagingName, ExportedBytes.substr(0, 5));
    const std::string other = "a replay of other bytes";
    // The digest covers the whole content and cannot judge 5 bytes, so the replay supplies the
    // content to compare with. This overwrites the good replay with bytes that do not match the
    // digest, and that failure is reported instead of a verdict on the staging file.
    scene.fixture.store.SaveReplay(ExportedId, {other.begin(), other.end()});
    EXPECT_EQ(ExportFailureText([&] { scene.fixture.store.CancelExport(ExportedId, scene.counters); }),
        "Файл восстановления не совпадает с исходным экспортом");
    ExpectExportStillReserved(scene, true);
    EXPECT_TRUE(std::filesystem::exists(scene.staging));
}

TEST(CodeStoreExports, AReservationWithoutStagingNameIsReturnedAndTheStoreStillReads)
{
    ExportFixture scene;
    auto reservation = scene.Reservation();
    reservation.Staging.reset();
    scene.Reserve(reservation);
    EXPECT_TRUE(scene.fixture.store.CancelExport(ExportedId, scene.counters));
    ExpectExportReturned(scene);
    const std::string text = scene.fixture.FileText();
    EXPECT_NO_THROW(scene.fixture.store.ParseBytes(std::vector<unsigned char>(text.begin(), text.end())));
}

TEST(CodeStoreExports, RecoveryJudgesEachReservationByItsFiles)
{
    // Used and Returned are settled by the recovery itself; Listed reservations stay reserved and
    // are handed to the caller.
    enum class Outcome { Used, Returned, Listed };
    struct Row {
        const char* name;
        std::optional<std::string> published;
        std::optional<std::string> retried;
        std::optional<std::string> staged;
        bool returning;
        Outcome outcome;
    };
    const std::string partial = ExportedBytes.substr(0, 20);
    // The evidence is weighed in order. A return already begun wins even over a published file;
    // then a published or retry file with the right digest means used; then own staging means
    // returned. Retry files that do not match make the staging inconclusive, so that reservation
    // is listed, as is one with no files at all or with a published file of other bytes.
    const Row rows[] = {
        {"published file wins over staging", ExportedBytes, std::nullopt, ExportedBytes, false, Outcome::Used},
        {"published file wins over a retry file", ExportedBytes, "other", partial, false, Outcome::Used},
        {"a retry file with the content", std::nullopt, ExportedBytes, std::nullopt, false, Outcome::Used},
        {"whole own staging", std::nullopt, std::nullopt, ExportedBytes, false, Outcome::Returned},
        {"partial own staging", std::nullopt, std::nullopt, partial, false, Outcome::Returned},
        {"empty own staging", std::nullopt, std::nullopt, "", false, Outcome::Returned},
        {"returning, staging gone", std::nullopt, std::nullopt, std::nullopt, true, Outcome::Returned},
        {"returning, published file ignored", ExportedBytes, std::nullopt, std::nullopt, true, Outcome::Returned},
        {"neither published nor staged", std::nullopt, std::nullopt, std::nullopt, false, Outcome::Listed},
        {"published file of other bytes", "%PDF other", std::nullopt, std::nullopt, false, Outcome::Listed},
        {"own staging beside retry files", std::nullopt, "other", partial, false, Outcome::Listed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExportFixture scene;
        auto reservation = scene.Reservation();
        reservation.Returning = row.returning;
        if (row.retried) {
            reservation.Returning = false;
            reservation.RetryFiles = {scene.fixture.folder.Write("out/retry.pdf", *row.retried)};
        }
        scene.Reserve(reservation);
        if (row.published) {
            scene.fixture.folder.Write("out/labels.pdf", *row.published);
        }
        if (row.staged) {
            scene.fixture.folder.Write("out/" + ExportStagingName, *row.staged);
        }
        std::vector<std::string> errors;
        const auto listed = scene.fixture.store.RecoverExports([&errors](const std::string& text) { errors.push_back(text); });
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        switch (row.outcome) {
        case Outcome::Used:
            EXPECT_TRUE(listed.empty());
            ExpectExportUsed(scene);
            break;
        case Outcome::Returned:
            EXPECT_TRUE(listed.empty());
            ExpectExportReturned(scene);
            break;
        case Outcome::Listed:
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_EQ(listed[0], reservation);
            ExpectExportStillReserved(scene, false);
            // The caller counts it used.
            EXPECT_TRUE(scene.fixture.store.FinishExport(listed[0].History.Id));
            ExpectExportUsed(scene);
            break;
        }
    }
}

TEST(CodeStoreExports, ARecoveryThatFailsForOneReservationGoesOnWithTheNext)
{
    ExportFixture scene;
    scene.Reserve(scene.Reservation());
    // A second export of code 4 alone, published; the first one's staging file is foreign.
    const std::string second = "print-ffffffffffffffffffffffffffffffff";
    const std::string secondBytes = "%PDF-1.7 one label";
    // Starts as a copy of the first reservation, so it also names the same staging file. That does
    // not matter, because its own published file matches its digest and wins over staging.
    auto reservation = scene.Reservation();
    reservation.History.Id = second;
    reservation.File = scene.fixture.folder.Write("out/one.pdf", secondBytes);
    reservation.Digest = ExportDigest(secondBytes);
    reservation.History.Labels.resize(1);
    reservation.History.Labels[0].Codes = {{"code", StoreCodeText(4)}};
    // Without numbers the second export has no claim on the counter, so the pending entry checked
    // below is the first export's alone.
    reservation.History.Labels[0].Numbers.clear();
    auto content = scene.fixture.store.ReadForChange();
    auto& entry = *content->Products[0].Codes.Find(StoreKeyOf(4));
    entry.State = "reserved";
    entry.Job = second;
    content->Exports.emplace(second, reservation);
    scene.fixture.store.SaveReplay(second, {secondBytes.begin(), secondBytes.end()});
    scene.fixture.store.Write(content, false);
    scene.fixture.folder.Write("out/" + ExportStagingName, "foreign");

    std::vector<std::string> errors;
    EXPECT_TRUE(scene.fixture.store.RecoverExports([&errors](const std::string& text) { errors.push_back(text); }).empty());
    EXPECT_EQ(errors, std::vector<std::string> {scene.file + " — Временный файл экспорта изменился: " + scene.staging});
    // Unlike a cancel, a recovery that meets a foreign staging file does not set the returning
    // mark: the return was never begun, so the flag stays false.
    ExpectExportStillReserved(scene, false);
    EXPECT_EQ(scene.Code(4).State, "printed");
    EXPECT_EQ(scene.Code(4).ExportId, second);
    EXPECT_FALSE(std::filesystem::exists(scene.fixture.store.ReplayFile(second)));
}

TEST(CodeStoreExports, RecoveryRemovesReplaysWithoutReservationAndKeepsOtherFiles)
{
    ExportFixture scene;
    scene.Reserve(scene.Reservation());
    // The name has the form of an export id, a prefix and 32 hexadecimal digits, but no
    // reservation uses it, so its replay is removed; print-notes lacks that form and stays.
    const std::string orphan = "market-FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";
    scene.fixture.store.SaveReplay(orphan, {'x'});
    scene.fixture.folder.Write("profile/honest-codes.json.exports/print-notes", "kept");
    EXPECT_EQ(scene.fixture.store.RecoverExports().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(scene.fixture.store.ReplayFile(orphan)));
    EXPECT_TRUE(scene.ReplayKept());
    EXPECT_TRUE(std::filesystem::exists(scene.fixture.folder.Path("profile/honest-codes.json.exports/print-notes")));
}

// The file still has a pending entry for this export, but the labels carry no numbers, and the
// labels decide whether the counters are touched at all.
TEST(CodeStoreExports, AnExportWithoutCounterNumbersLeavesTheCounterFileAlone)
{
    ExportFixture scene;
    auto reservation = scene.Reservation();
    for (auto& label : reservation.History.Labels) {
        label.Numbers.clear();
    }
    scene.Reserve(reservation);
    const std::string before = scene.CounterText();
    EXPECT_TRUE(scene.fixture.store.CancelExport(ExportedId, scene.counters));
    EXPECT_EQ(scene.CounterText(), before);
    EXPECT_EQ(scene.Code(1).State, "free");
}

TEST(CodeStoreExports, OnlyTheExactContentOfAtMostSixtyFourMebibytesMatchesAFile)
{
    TempFolder folder;
    const std::string digest = ExportDigest(ExportedBytes);
    const std::string file = folder.Write("labels.pdf", ExportedBytes);
    EXPECT_TRUE(HonestCodeStore::MatchesFile(file, digest));
    std::string lower = digest;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_FALSE(HonestCodeStore::MatchesFile(file, lower));
    EXPECT_FALSE(HonestCodeStore::MatchesFile(folder.Path("missing.pdf"), digest));
    // The link leads to a file that does match, so it is refused for being a link and not for its
    // content.
    std::filesystem::create_symlink(file, folder.Path("link.pdf"));
    EXPECT_FALSE(HonestCodeStore::MatchesFile(folder.Path("link.pdf"), digest));
    std::filesystem::create_directory(folder.Path("folder.pdf"));
    EXPECT_FALSE(HonestCodeStore::MatchesFile(folder.Path("folder.pdf"), digest));

    const std::string large = folder.Path("large.pdf");
    std::ofstream(large).close();
    // 67,108,864 is 64 times 1024 times 1024, and resize_file fills the file with zero bytes,
    // hence the digest over a string of NULs.
    std::filesystem::resize_file(large, 67'108'864);
    EXPECT_TRUE(HonestCodeStore::MatchesFile(large, ExportDigest(std::string(67'108'864, '\0'))));
    std::filesystem::resize_file(large, 67'108'865);
    // The digest is right for these bytes, so the size alone, one byte over the limit, makes the
    // answer false.
    EXPECT_FALSE(HonestCodeStore::MatchesFile(large, ExportDigest(std::string(67'108'865, '\0'))));
}
