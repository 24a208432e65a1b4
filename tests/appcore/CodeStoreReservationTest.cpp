// Codes reserved for one job, printed exactly once, and settled after a crash.
#include "CodeStoreTestSupport.h"

#include "appcore/codes/store/ReprintJob.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace CodeStoreTests;
using Tamsel::HonestCodeStore;
using Tamsel::ReprintJob;

namespace {

// Takes codes through the life of a reservation: Move reserves free codes for a job and later
// prints or frees them, Attempt and FinishAttempt follow one print run, and Orphans settles jobs
// that are no longer alive. Tests seed a temporary store file, call the store and read the result
// back; where a call must change nothing, the raw file text is compared before and after. A
// pending print lasts while its job still holds reserved codes. Once the last of them settles, the
// labels whose codes were printed pass to the reprint journal.
constexpr const char* ReservationOrganisation = "7707083893";
constexpr const char* ReservationJob = "print-0123456789abcdef0123456789abcdef";
constexpr const char* OtherReservationJob = "print-fedcba9876543210fedcba9876543210";

// Codes 1 to `count` free for the organisation, plus whatever `shape` changes before it is written.
void WriteReservationStore(StoreFixture& fixture, int count, const std::function<void(HonestCodeStore::Data&)>& shape = {})
{
    auto content = std::make_shared<HonestCodeStore::Data>();
    content->Organisation = ReservationOrganisation;
    HonestCodeStore::Product product;
    product.Gtin = StoreGtin;
    for (int n = 1; n <= count; ++n) {
        // State is left at its default, which Move accepts as "free"; a test that needs another
        // state sets it through shape.
        HonestCodeStore::Entry entry;
        entry.Code = StoreCodeText(n);
        entry.Owner = ReservationOrganisation;
        product.Codes.Add(StoreKeyOf(n), std::move(entry));
    }
    content->Products.push_back(std::move(product));
    if (shape) {
        shape(*content);
    }
    fixture.store.Write(content, false);
}

// The reference points into content, so a change made through it is part of what gets written. The
// result of Find is not checked, so n must be one of the seeded codes.
HonestCodeStore::Entry& ReservationEntry(HonestCodeStore::Data& content, int n)
{
    return *content.Products.at(0).Codes.Find(StoreKeyOf(n));
}

const HonestCodeStore::Entry& StoredEntry(const StoreFixture& fixture, int n)
{
    return *fixture.store.ReadQuery()->Products.at(0).Codes.Find(StoreKeyOf(n));
}

// Both ends are included: 1 to 4 gives four codes, which on a store of three asks for one it does
// not have.
std::vector<std::string> ReservationCodes(int from, int to)
{
    std::vector<std::string> codes;
    for (int n = from; n <= to; ++n) {
        codes.push_back(StoreCodeText(n));
    }
    return codes;
}

// A print job of `total` labels, label n carrying code n.
ReprintJob PendingPrint(const std::string& id, int total)
{
    ReprintJob job;
    job.Id = id;
    job.Title = "Этикетка";
    job.Printer = "TSC";
    job.Total = total;
    // Set to 0, not left unset: this says that nothing has been sent yet, so Orphans can return
    // every code of such a job. Codes with no attempt count at all are taken as printed instead.
    job.Attempted = 0;
    for (int n = 1; n <= total; ++n) {
        Tamsel::ReprintZiver label;
        label.Position = n;
        // No such file is written. Labels that carry codes are judged by those codes, so the
        // document need not exist.
        label.Doc = "doc";
        label.Codes["code"] = StoreCodeText(n);
        job.Labels.push_back(label);
    }
    return job;
}

void ReserveAll(StoreFixture& fixture, const std::string& job, int total)
{
    const ReprintJob pending = PendingPrint(job, total);
    // A failed ASSERT_TRUE leaves only this helper; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(fixture.store.Move(ReservationCodes(1, total), "free", "reserved", job, std::nullopt, {.pending = &pending}));
}

// Turns a thrown exception into its text so that a test can compare the exact message. "passed"
// stands for no exception, so a refusal that does not happen fails the comparison with a readable
// value.
std::string ReservationFailure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "passed";
}

std::vector<std::string> JournalTexts(const HonestCodeStore::Data& content)
{
    std::vector<std::string> texts;
    for (const auto& line : content.Journal) {
        texts.push_back(line.Text);
    }
    return texts;
}

}

// A move is all or nothing. Several rows put a good code beside a bad one, and the unchanged file
// shows that the good one was not moved by itself.
TEST(CodeStoreReservation, EveryRefusedMoveAnswersFalseAndWritesNothing)
{
    struct Row {
        const char* name;
        std::function<void(HonestCodeStore::Data&)> shape;
        std::vector<std::string> codes;
        const char* from;
        const char* to;
        const char* job;
    };
    // Code 1 is in the very state the move asks for, so only the job that holds it can cause the
    // refusal.
    const auto reservedElsewhere = [](HonestCodeStore::Data& content) {
        ReservationEntry(content, 1).State = "reserved";
        ReservationEntry(content, 1).Job = OtherReservationJob;
    };
    // In the pooled row code 1 is marked as taken and code 2 is not, so code 2 spoils the move. In
    // the row with the other text, the added "x" leaves the key the same, so the entry is found
    // but its full code differs. The unknown code row asks for four codes where three are stored.
    const std::vector<Row> rows {
        {"from printed", {}, ReservationCodes(1, 1), "printed", "free", ReservationJob},
        {"unknown state", {}, ReservationCodes(1, 1), "free", "lost", ReservationJob},
        {"reserved without job", {}, ReservationCodes(1, 1), "free", "reserved", ""},
        {"test code", [](auto& content) { ReservationEntry(content, 2).Test = true; }, ReservationCodes(1, 2), "free", "reserved", ReservationJob},
        {"conflict", [](auto& content) { ReservationEntry(content, 2).Conflict = true; }, ReservationCodes(1, 2), "free", "reserved", ReservationJob},
        {"other organisation", [](auto& content) { ReservationEntry(content, 2).Owner = "5001"; }, ReservationCodes(1, 2), "free", "reserved", ReservationJob},
        {"pooled, not taken", [](auto& content) {
             content.Pool = Orvane::Core::Json {{"salt", "s"}};
             ReservationEntry(content, 1).Pool = "taken";
         }, ReservationCodes(1, 2), "free", "reserved", ReservationJob},
        {"held by another job", reservedElsewhere, ReservationCodes(1, 1), "reserved", "free", ReservationJob},
        {"listed twice", {}, {StoreCodeText(1), StoreCodeText(2), StoreCodeText(1)}, "free", "reserved", ReservationJob},
        {"unknown code", {}, ReservationCodes(1, 4), "free", "reserved", ReservationJob},
        {"same key, other text", {}, {StoreCodeText(1), StoreCodeText(2) + "x"}, "free", "reserved", ReservationJob},
        {"printed, moved as free", [](auto& content) { ReservationEntry(content, 2).State = "printed"; }, ReservationCodes(1, 2), "free", "reserved", ReservationJob},
        {"not a code", {}, {"hello"}, "free", "reserved", ReservationJob},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StoreFixture fixture;
        WriteReservationStore(fixture, 3, row.shape);
        const std::string before = TempFolder::Read(fixture.store.Path());
        // A note is passed along so that a journal line written by a refused move would also
        // change the file.
        EXPECT_FALSE(fixture.store.Move(row.codes, row.from, row.to, row.job, "заметка"));
        EXPECT_EQ(TempFolder::Read(fixture.store.Path()), before);
    }
}

TEST(CodeStoreReservation, AnEmptyMoveIsDoneWithoutTouchingTheStore)
{
    StoreFixture fixture;
    // The other arguments would be refused if the list held a code, as the printed and lost rows
    // above show. With nothing to move the answer is still true, and no store file is created for
    // it.
    EXPECT_TRUE(fixture.store.Move({}, "printed", "lost", "", std::nullopt));
    EXPECT_FALSE(std::filesystem::exists(fixture.store.Path()));
}

TEST(CodeStoreReservation, APrintJobReservesItsCodesAndPrintsThemOnce)
{
    ClockScope time;
    StoreFixture fixture;
    WriteReservationStore(fixture, 3);
    // Two labels for the two codes reserved below; code 3 stays outside the job and must remain
    // free.
    const ReprintJob pending = PendingPrint(ReservationJob, 2);
    // The pending print is handed over together with the reservation, so the store knows which
    // label carries which code if the job has to be settled later.
    ASSERT_TRUE(fixture.store.Move(ReservationCodes(1, 2), "free", "reserved", ReservationJob, "Резерв", {.pending = &pending}));
    {
        const auto content = fixture.store.ReadQuery();
        EXPECT_EQ(StoredEntry(fixture, 1).State, "reserved");
        EXPECT_EQ(StoredEntry(fixture, 2).Job, ReservationJob);
        EXPECT_EQ(StoredEntry(fixture, 3).State, "free");
        ASSERT_EQ(content->PendingPrints.size(), 1U);
        EXPECT_EQ(JournalTexts(*content), std::vector<std::string> {"Резерв"});
    }
    // Reserved codes are no longer free: a second job cannot take them.
    EXPECT_FALSE(fixture.store.Move(ReservationCodes(1, 1), "free", "reserved", OtherReservationJob, std::nullopt));

    ASSERT_TRUE(fixture.store.Move(ReservationCodes(1, 1), "reserved", "printed", ReservationJob, std::nullopt));
    // One code is still reserved: the job is not over.
    EXPECT_EQ(fixture.store.ReadQuery()->PendingPrints.size(), 1U);
    // Copied now, to be compared after the clock has moved on and a second print has been refused.
    const auto printedAt = StoredEntry(fixture, 1).PrintedAt;
    // Printing moves the job id from Job to PrintedJob: the code is no longer held by anyone, but
    // it still tells which job used it up.
    EXPECT_EQ(StoredEntry(fixture, 1).PrintedJob, ReservationJob);
    EXPECT_EQ(StoredEntry(fixture, 1).Computer, "PC-1");
    EXPECT_TRUE(StoredEntry(fixture, 1).Job.empty());

    // This settles the last reserved code, which ends the job. The pending print is removed, and
    // since code 2 went back to stock, label 1 is all that reaches the journal.
    ASSERT_TRUE(fixture.store.Move(ReservationCodes(2, 2), "reserved", "free", ReservationJob, std::nullopt));
    const auto content = fixture.store.ReadQuery();
    EXPECT_EQ(StoredEntry(fixture, 2).State, "free");
    EXPECT_TRUE(content->PendingPrints.empty());
    // Only the label whose code was printed goes to the reprint journal.
    ASSERT_EQ(content->Reprint.size(), 1U);
    ASSERT_EQ(content->Reprint[0].Labels.size(), 1U);
    EXPECT_EQ(content->Reprint[0].Labels[0].Position, 1);
    // A printed code is never reserved again, and its print data stays.
    EXPECT_FALSE(fixture.store.Move(ReservationCodes(1, 1), "free", "reserved", OtherReservationJob, std::nullopt));
    // The hour makes a renewed PrintedAt differ from the one saved above, so the last check can
    // tell whether the refused move touched it.
    time.clock->now += std::chrono::hours(1);
    EXPECT_FALSE(fixture.store.Move(ReservationCodes(1, 1), "printed", "printed", ReservationJob, std::nullopt));
    EXPECT_EQ(StoredEntry(fixture, 1).PrintedAt, printedAt);
}

TEST(CodeStoreReservation, AnExportKeepsItsReplayUntilItsCodesAreReleased)
{
    StoreFixture fixture;
    WriteReservationStore(fixture, 4);
    // Builds labels 1 to last and cuts the first ones off the front: for 3 and 4 it makes four
    // labels, erases two and leaves labels 3 and 4. Total is not adjusted and stays at last.
    const auto reservationFor = [&fixture](const std::string& id, int first, int last) {
        HonestCodeStore::ExportReservation reservation;
        reservation.File = fixture.folder.Path("out/label.png");
        reservation.Digest = std::string(64, 'A');
        reservation.History = PendingPrint(id, last);
        reservation.History.Labels.erase(reservation.History.Labels.begin(), reservation.History.Labels.begin() + (first - 1));
        return reservation;
    };
    const std::vector<unsigned char> content {'p', 'n', 'g'};
    const auto reservation = reservationFor(ReservationJob, 1, 2);
    ASSERT_TRUE(fixture.store.Move(ReservationCodes(1, 2), "free", "reserved", ReservationJob, std::nullopt,
        {.reservation = &reservation, .replay = &content}));
    EXPECT_EQ(fixture.store.ReadQuery()->Exports.count(ReservationJob), 1U);
    // The replay is kept in a file of its own, apart from the store. Its text is remembered here
    // to show later that the refused reservation did not overwrite it.
    const std::string replay = TempFolder::Read(fixture.store.ReplayFile(ReservationJob));
    ASSERT_FALSE(replay.empty());

    // A second reservation under the same id is refused before anything is saved: the open
    // export's replay stays as it was.
    const std::vector<unsigned char> other {'o', 't', 'h', 'e', 'r'};
    // Codes 3 and 4 are free, so nothing about them stands in the way. The job id, still in use by
    // the open export, is the only ground for refusal.
    const auto clash = reservationFor(ReservationJob, 3, 4);
    const std::string before = TempFolder::Read(fixture.store.Path());
    EXPECT_FALSE(fixture.store.Move(ReservationCodes(3, 4), "free", "reserved", ReservationJob, std::nullopt,
        {.reservation = &clash, .replay = &other}));
    EXPECT_EQ(TempFolder::Read(fixture.store.Path()), before);
    EXPECT_EQ(TempFolder::Read(fixture.store.ReplayFile(ReservationJob)), replay);

    // A reservation without its content is the caller's fault.
    EXPECT_EQ(ReservationFailure([&] {
        // Ordinary refusals answer false, but a reservation without its replay throws, and it too
        // must leave the store file as it was.
        fixture.store.Move(ReservationCodes(3, 4), "free", "reserved", OtherReservationJob, std::nullopt, {.reservation = &clash});
    }),
        "Отсутствуют данные экспорта");
    EXPECT_EQ(TempFolder::Read(fixture.store.Path()), before);

    // With both codes released, the export record and its replay file go together, so no file is
    // left that no record refers to.
    ASSERT_TRUE(fixture.store.Move(ReservationCodes(1, 2), "reserved", "free", ReservationJob, "Возврат"));
    EXPECT_TRUE(fixture.store.ReadQuery()->Exports.empty());
    EXPECT_FALSE(std::filesystem::exists(fixture.store.ReplayFile(ReservationJob)));
    EXPECT_EQ(StoredEntry(fixture, 1).State, "free");
}

TEST(CodeStoreReservation, AttemptsOnlyGrowWithinTheJobAndStopOnChangedCodes)
{
    StoreFixture fixture;
    WriteReservationStore(fixture, 10);
    ReserveAll(fixture, ReservationJob, 10);
    // The number is the total sent so far, not an addition: giving 3 twice is accepted and leaves
    // 3, not 6.
    fixture.store.Attempt(ReservationJob, 3);
    fixture.store.Attempt(ReservationJob, 3);
    EXPECT_EQ(fixture.store.ReadQuery()->PendingPrints.at(0).Attempted, 3);

    const std::string changed = "Данные изменились. Повторите действие";
    const std::string before = TempFolder::Read(fixture.store.Path());
    // Three grounds for one message: 2 is below the 3 already recorded, 11 is more than the 10
    // labels of the job, and the other job has no pending print at all.
    EXPECT_EQ(ReservationFailure([&] { fixture.store.Attempt(ReservationJob, 2); }), changed);
    EXPECT_EQ(ReservationFailure([&] { fixture.store.Attempt(ReservationJob, 11); }), changed);
    EXPECT_EQ(ReservationFailure([&] { fixture.store.Attempt(OtherReservationJob, 1); }), changed);
    EXPECT_EQ(TempFolder::Read(fixture.store.Path()), before);

    // The upper bound is included: all 10 labels may be reported as sent.
    fixture.store.Attempt(ReservationJob, 10);
    EXPECT_EQ(fixture.store.ReadQuery()->PendingPrints.at(0).Attempted, 10);

    // A code of the job that became a conflict meanwhile stops the sending.
    auto content = fixture.store.ReadForChange();
    ReservationEntry(*content, 4).Conflict = true;
    fixture.store.Write(content, false);
    // The same call with 10 went through before the conflict was set, so the number is not what
    // stops it now. One changed code is enough to stop the whole job.
    EXPECT_EQ(ReservationFailure([&] { fixture.store.Attempt(ReservationJob, 10); }), changed);
}

TEST(CodeStoreReservation, FinishingAnAttemptPrintsTheLabelsSentAndFreesTheRest)
{
    struct Row {
        int printed;
        int printedCodes;
    };
    // The count given to FinishAttempt decides, not the 10 recorded by Attempt: 0 frees
    // everything, and 4 prints codes 1 to 4 and frees 5 to 10. A count of 12 is more than the job
    // has, and all 10 codes are printed.
    for (const Row row : {Row {0, 0}, Row {4, 4}, Row {10, 10}, Row {12, 10}}) {
        SCOPED_TRACE(row.printed);
        StoreFixture fixture;
        WriteReservationStore(fixture, 10);
        ReserveAll(fixture, ReservationJob, 10);
        fixture.store.Attempt(ReservationJob, 10);
        fixture.store.FinishAttempt(ReservationJob, row.printed);
        const auto content = fixture.store.ReadQuery();
        for (int n = 1; n <= 10; ++n) {
            // Label n carries code n, so the labels printed first are the codes with the lowest
            // numbers.
            EXPECT_EQ(StoredEntry(fixture, n).State, n <= row.printedCodes ? "printed" : "free") << n;
            EXPECT_TRUE(StoredEntry(fixture, n).Job.empty());
        }
        EXPECT_TRUE(content->PendingPrints.empty());
        // With nothing printed there is no label to offer again, so no journal entry is made, not
        // even an empty one.
        if (row.printedCodes == 0) {
            EXPECT_TRUE(content->Reprint.empty());
        } else {
            ASSERT_EQ(content->Reprint.size(), 1U);
            EXPECT_EQ(content->Reprint[0].Labels.size(), static_cast<std::size_t>(row.printedCodes));
            // The attempt count matters only while the job is pending, and it is cleared when the
            // record passes to the journal.
            EXPECT_FALSE(content->Reprint[0].Attempted);
        }
    }

    StoreFixture fixture;
    WriteReservationStore(fixture, 1);
    const std::string before = TempFolder::Read(fixture.store.Path());
    // No job was reserved here, so there is nothing to finish: the call returns quietly and the
    // file stays the same, free code included.
    fixture.store.FinishAttempt(ReservationJob, 1);
    EXPECT_EQ(TempFolder::Read(fixture.store.Path()), before);
}

TEST(CodeStoreReservation, AnOrphanedJobCountsItsAttemptedLabelsPrintedAndReturnsTheRest)
{
    struct Row {
        int attempted;
        std::vector<std::string> journal;
    };
    // Labels that were attempted may already be on paper, so their codes count as printed and
    // cannot end up on a second label. With 3 of 10 attempted, codes 1 to 3 are printed and 7 go
    // back. A journal line is written only for the side that has codes, so 0 and 10 give one line
    // each.
    const std::vector<Row> rows {
        {3, {"Отправлено на печать: 3.", "Прерванная печать: возвращено марок 7"}},
        {0, {"Прерванная печать: возвращено марок 10"}},
        {10, {"Отправлено на печать: 10."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attempted);
        StoreFixture fixture;
        WriteReservationStore(fixture, 10);
        ReserveAll(fixture, ReservationJob, 10);
        fixture.store.Attempt(ReservationJob, row.attempted);

        // The result counts the codes settled either way, printed and returned together, so it is
        // 10 in every row.
        EXPECT_EQ(fixture.store.Orphans([](const std::string&) { return false; }), 10);
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(StoredEntry(fixture, n).State, n <= row.attempted ? "printed" : "free") << n;
        }
        const auto content = fixture.store.ReadQuery();
        EXPECT_EQ(JournalTexts(*content), row.journal);
        EXPECT_TRUE(content->PendingPrints.empty());
        // With 0 attempted the journal has no entry and at(0) would throw, hence the separate
        // case.
        EXPECT_EQ(content->Reprint.empty() ? 0U : content->Reprint.at(0).Labels.size(), static_cast<std::size_t>(row.attempted));
    }
}

TEST(CodeStoreReservation, OrphansTakeUnattemptedJobsAsPrintedAndLeaveLivingJobsAndExports)
{
    StoreFixture fixture;
    const std::string exportJob = "print-00000000000000000000000000000001";
    WriteReservationStore(fixture, 6, [&](HonestCodeStore::Data& content) {
        HonestCodeStore::ExportReservation reservation;
        reservation.File = "/tmp/out.png";
        reservation.Digest = std::string(64, 'A');
        reservation.History = PendingPrint(exportJob, 1);
        content.Exports.emplace(exportJob, reservation);
        // Codes 1 and 2 are reserved with no pending print, so nothing tells whether they were
        // sent, and they have to be taken as printed. Code 3 belongs to a living job and code 4 to
        // an open export.
        for (const auto& [n, job] : std::vector<std::pair<int, std::string>> {{1, ReservationJob}, {2, ReservationJob},
                 {3, OtherReservationJob}, {4, exportJob}}) {
            ReservationEntry(content, n).State = "reserved";
            ReservationEntry(content, n).Job = job;
        }
    });
    std::vector<std::string> asked;
    // Notes each question as well as answering it, so the test can see which jobs were asked about
    // and how often.
    const auto isAlive = [&asked](const std::string& job) {
        asked.push_back(job);
        return job == OtherReservationJob;
    };
    // Two codes settled, 1 and 2. They share one job, which is why it appears only once in the
    // list checked below.
    EXPECT_EQ(fixture.store.Orphans(isAlive), 2);
    // Asked once per job, never for an export's.
    EXPECT_EQ(asked, (std::vector<std::string> {ReservationJob, OtherReservationJob}));
    EXPECT_EQ(StoredEntry(fixture, 1).State, "printed");
    EXPECT_EQ(StoredEntry(fixture, 2).PrintedJob, ReservationJob);
    EXPECT_EQ(StoredEntry(fixture, 3).Job, OtherReservationJob);
    EXPECT_EQ(StoredEntry(fixture, 4).Job, exportJob);
    EXPECT_EQ(JournalTexts(*fixture.store.ReadQuery()), std::vector<std::string> {"Отправлено на печать: 2."});

    const std::string before = TempFolder::Read(fixture.store.Path());
    // Codes 3 and 4 are still reserved, but with every job reported alive there is nothing to
    // settle, and the file must not change.
    EXPECT_EQ(fixture.store.Orphans([](const std::string&) { return true; }), 0);
    EXPECT_EQ(TempFolder::Read(fixture.store.Path()), before);
}

TEST(CodeStoreReservation, PeekShowsTheOrdinaryStockWithoutTakingIt)
{
    StoreFixture fixture;
    WriteReservationStore(fixture, 5, [](HonestCodeStore::Data& content) {
        // Each of the first three codes is left out for a reason of its own: re-marking, test,
        // another owner. Codes 4 and 5 are what remains for ordinary printing.
        ReservationEntry(content, 1).Remark = true;
        ReservationEntry(content, 2).Test = true;
        ReservationEntry(content, 3).Owner = "5001";
    });
    EXPECT_EQ(fixture.store.Peek(StoreGtin, 2), ReservationCodes(4, 5));
    EXPECT_EQ(fixture.store.Peek(StoreGtin, 1), ReservationCodes(4, 4));
    // Peek only looks: the code it has just returned twice is still free and can be reserved by a
    // later Move.
    EXPECT_EQ(StoredEntry(fixture, 4).State, "free");
    // The free re-marking code does not make up for the shortage.
    EXPECT_EQ(ReservationFailure([&] { fixture.store.Peek(StoreGtin, 3); }),
        std::string("Для товара ") + StoreGtin
            + " нужно 3 кодов маркировки, доступно 2. Загрузите недостающие коды или уменьшите тираж.");
    // A product the store does not hold gives the same message with 0 available, not an error of
    // another kind.
    EXPECT_EQ(ReservationFailure([&] { fixture.store.Peek("04600000000003", 1); }),
        "Для товара 04600000000003 нужно 1 кодов маркировки, доступно 0. Загрузите недостающие коды или уменьшите тираж.");
}

TEST(CodeStoreReservation, ANoteIsOneJournalLine)
{
    StoreFixture fixture;
    WriteReservationStore(fixture, 1);
    fixture.store.Note("Повторная печать: 1 этикетка");
    EXPECT_EQ(JournalTexts(*fixture.store.ReadQuery()), std::vector<std::string> {"Повторная печать: 1 этикетка"});
}

// A resumable job remembers its labels batch by batch under its own id; when its last reserved code
// settles, its pending print joins that entry instead of making a second one.
TEST(CodeStoreReservation, AJobRememberedByBatchesKeepsOneJournalEntryWithEachLabelOnce)
{
    ClockScope time;
    StoreFixture fixture;
    WriteReservationStore(fixture, 3);
    ReserveAll(fixture, ReservationJob, 3);
    // Code 3 is still reserved, so the job is not over and its pending print stays in place.
    ASSERT_TRUE(fixture.store.Move(ReservationCodes(1, 2), "reserved", "printed", ReservationJob, std::nullopt));
    const ReprintJob batch = PendingPrint(ReservationJob, 2);
    // These labels are accepted because the move above has already printed codes 1 and 2.
    // Remembered before it, they would be dropped, as their codes would still be reserved.
    fixture.store.Remember(ReservationJob, "Этикетка", "TSC", 3, batch.Labels);
    // Settling code 3 passes on the pending print with labels 1 to 3, while the journal already
    // has 1 and 2 under the same id. Joined by position, only label 3 is added.
    ASSERT_TRUE(fixture.store.Move(ReservationCodes(3, 3), "reserved", "printed", ReservationJob, std::nullopt));

    const auto content = fixture.store.ReadQuery();
    EXPECT_TRUE(content->PendingPrints.empty());
    ASSERT_EQ(content->Reprint.size(), 1U);
    // Positions are compared in order, so a label entered twice or out of place would fail the
    // check, not just a missing one.
    std::vector<std::int32_t> positions;
    for (const Tamsel::ReprintZiver& label : content->Reprint[0].Labels) {
        positions.push_back(label.Position);
    }
    EXPECT_EQ(positions, (std::vector<std::int32_t> {1, 2, 3}));
}
