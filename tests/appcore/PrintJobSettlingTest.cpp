// Unfinished print jobs: the offers' texts, the last whole label of a cut batch, closing and
// continuing a job in its stores, and what the start settles before it offers any.
#include "CodeStoreTestSupport.h"
#include "PrintRunTestSupport.h"

#include "appcore/jobs/PrintJobClosing.h"
#include "appcore/jobs/PrintJobStartup.h"
#include "appcore/runs/PrintJobTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Tamsel::PrintJob;
namespace PrintJobTexts = Tamsel::PrintJobTexts;

// A counters-only job of 1,000 labels from 1001 in steps of 2, cut in its second batch.
PrintJob CutCounterJob()
{
    PrintJob job = PrintRunTests::StoppedRun(1000, 500);
    job.Codes.clear();
    job.Document = PrintRunTests::Document(true, false);
    Orvane::Core::Json document = *job.Document;
    document["variables"][0]["start"] = 1001;
    job.Document = std::make_shared<const Orvane::Core::Json>(document);
    job.FirstNumbers[PrintRunTests::CounterId] = 1001;
    job.InFlightFirst = 501;
    job.InFlightLast = 1000;
    return job;
}

}

TEST(PrintJobTextsTest, TheLastWholeLabelIsACounterNumberOnItsStepWithinTheBatchOrTheLabelsPlace)
{
    const PrintJob counted = CutCounterJob();
    PrintJob plain = counted;
    plain.FirstNumbers.clear();
    plain.Document = PrintRunTests::Document(false, false);
    struct Case {
        const PrintJob& job;
        std::string answer;
        std::optional<std::int32_t> last;
    };
    const std::vector<Case> cases {
        {counted, "1999", std::nullopt}, // label 500: not in the batch
        {counted, "2000", std::nullopt}, // not on the counter's step
        {counted, "2001", 501},
        {counted, " 2999 ", 1000},
        {counted, "3001", std::nullopt},
        {counted, "", 500}, // nothing of the batch came out
        {counted, "+2001", std::nullopt},
        {counted, "2 001", std::nullopt},
        {counted, "99999999999999999999", std::nullopt},
        {plain, "", std::nullopt},
        {plain, "500", 500},
        {plain, "777", 777},
        {plain, "1001", std::nullopt},
        {plain, "499", std::nullopt},
    };
    for (const Case& check : cases) {
        EXPECT_EQ(PrintJobTexts::ReadLast(check.job, 501, 1000, check.answer), check.last) << "«" << check.answer << "»";
    }
    EXPECT_EQ(PrintJobTexts::LastHint(counted, 501, 1000),
        "Номер «Номер» на последней целой этикетке, от 2001 до 2999; если не вышла ни одна — оставьте поле пустым.");
    EXPECT_EQ(PrintJobTexts::LastHint(plain, 501, 1000), "Порядковый номер этикетки в задании, от 500 (ничего не вышло) до 1000.");
}

TEST(PrintJobTextsTest, TheOfferGroupsItsCountsAndTheCutBatchNamesItsNumbers)
{
    PrintJob job = CutCounterJob();
    job.Title = "Чай";
    job.Created = Tamsel::OffsetDateTime::Parse("2026-12-14T17:31:01.1234567+03:00");
    job.Total = 2000;
    job.Sent = 1500;
    EXPECT_EQ(PrintJobTexts::Offer(job, "Печать остановлена. "),
        "Печать остановлена. Задание «Чай» от 14.12.2026 17:31: отправлено принтеру 1\u00A0500 из 2\u00A0000. Осталось "
        "отпечатать 500.");
    job.Title.clear();
    EXPECT_TRUE(PrintJobTexts::Offer(job, "").starts_with("Задание «Без названия» от "));
    EXPECT_EQ(PrintJobTexts::CloseQuestion(job), "Закрыть задание печати?\nОставшиеся 500 шт. не будут напечатаны.");
    EXPECT_EQ(PrintJobTexts::Flight(job, 501, 1000),
        "Этикетки с 501 («Номер» 2001) по 1000 («Номер» 2999) могли не напечататься. Укажите последнюю целую этикетку.");
    EXPECT_EQ(PrintJobTexts::PrinterMissing("Xprinter_XP_365B"),
        "Принтер задания не найден.\n«Xprinter XP 365B» не найден. Задание сохранено. Подключите принтер и продолжите печать.");
}

namespace {

// A job folder, a marking-code store holding codes 1 to 10, the reprint documents and the counters, in a fresh folder.
class PrintJobSettlingTest : public testing::Test {
protected:
    PrintJobSettlingTest()
    {
        std::vector<std::string> lines;
        for (int n = 1; n <= 10; ++n) {
            lines.push_back(CodeStoreTests::StoreCodeText(n));
        }
        codes.store.Import("codes.txt", lines, {});
    }

    // A coded job of `total` labels holding codes from `firstCode` on, reserved for it.
    PrintJob CodedJob(std::int32_t total, std::int32_t sent, int firstCode = 1)
    {
        PrintJob job = PrintRunTests::StoppedRun(total, sent);
        job.FirstNumbers.clear();
        job.Document = PrintRunTests::Document(false, true);
        std::vector<std::string>& list = job.Codes.begin()->second;
        for (int n = 1; n <= total; ++n) {
            list[static_cast<std::size_t>(n - 1)] = CodeStoreTests::StoreCodeText(firstCode + n - 1);
        }
        EXPECT_TRUE(codes.store.Move(list, "free", "reserved", job.Id, std::nullopt));
        jobs.Save(job);
        return job;
    }

    std::string State(int n) const
    {
        const auto content = codes.store.ReadQuery();
        for (const auto& product : content->Products) {
            if (const auto* entry = product.Codes.Find(CodeStoreTests::StoreKeyOf(n))) {
                return entry->State;
            }
        }
        return "none";
    }

    CodeStoreTests::StoreFixture codes;
    const TempFolder folder;
    Tamsel::PrintJobStore jobs {folder.Path("print-jobs")};
    Tamsel::ReprintDocs reprints {codes.vault, codes.store};
    Tamsel::FieldCounterStore counters {folder.Path("field-counters.json")};
    Tamsel::PrintJobStores stores {jobs, codes.store, reprints, counters};
};

}

// Closing a coded job cut in a batch: that batch counts as printed and is remembered, only the codes after it go free.
TEST_F(PrintJobSettlingTest, AClosedCodedJobPrintsItsBatchUnderWayAndFreesOnlyTheCodesAfterIt)
{
    PrintJob job = CodedJob(6, 2);
    EXPECT_TRUE(codes.store.Move(std::vector<std::string> {CodeStoreTests::StoreCodeText(1), CodeStoreTests::StoreCodeText(2)},
        "reserved", "printed", job.Id, std::nullopt));
    job.InFlightFirst = 3;
    job.InFlightLast = 4;
    Tamsel::PrintJobClosing::CloseCoded(job, stores);
    EXPECT_EQ(job.State, "closed");
    EXPECT_EQ(job.Sent, 4);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(State(n), "printed") << n;
    }
    EXPECT_EQ(State(5), "free");
    EXPECT_EQ(State(6), "free");
    const auto reprint = codes.store.Reprints();
    ASSERT_EQ(reprint.size(), 1U);
    EXPECT_EQ(reprint.front().Labels.size(), 2U);
    EXPECT_EQ(reprint.front().Labels.front().Position, 3);
    EXPECT_TRUE(jobs.Offer().runs.empty());
}

// Continuing a counters job: its numbers are taken again from the cut batch's end, else from the
// labels sent; standing anywhere else, the job cannot go on. Closing gives back only unmoved numbers.
TEST_F(PrintJobSettlingTest, ACountersJobTakesItsNumbersAgainOnlyWhereTheCountersStand)
{
    PrintJob job = CutCounterJob();
    jobs.Save(job);
    const Orvane::Core::Json& counter = job.Document->at("variables").at(0);
    const auto stand = [&](std::int64_t number) { counters.Set({{PrintRunTests::CounterId, number}}); };
    const auto shown = [&] { return counters.Shown(counter); };

    stand(2001); // after label 500: the end of the batch is not where it stands
    EXPECT_TRUE(Tamsel::PrintJobClosing::ReserveAgain(job, stores));
    EXPECT_TRUE(job.Reserved);
    EXPECT_EQ(shown(), 3001);

    job.Reserved = false;
    stand(3001); // after label 1000, the batch's end
    EXPECT_TRUE(Tamsel::PrintJobClosing::ReserveAgain(job, stores));
    EXPECT_EQ(shown(), 3001);

    job.Reserved = false;
    stand(5000); // another print took numbers
    EXPECT_FALSE(Tamsel::PrintJobClosing::ReserveAgain(job, stores));
    EXPECT_FALSE(job.Reserved);

    // Closed with the batch under way counted: nothing is left to give back.
    job.Reserved = true;
    stand(3001);
    job.InFlightLast.reset();
    job.InFlightFirst.reset();
    Tamsel::PrintJobClosing::Close(job, stores);
    EXPECT_EQ(shown(), 2001);
    EXPECT_EQ(job.State, "closed");
}

TEST_F(PrintJobSettlingTest, TheCutBatchsAnswerContinuesTheJobOrFinishesIt)
{
    PrintJob job = CutCounterJob();
    jobs.Save(job);
    EXPECT_FALSE(Tamsel::PrintJobClosing::ResumeFrom(job, stores, 700));
    EXPECT_EQ(job.Sent, 700);
    EXPECT_FALSE(job.InFlightLast);
    EXPECT_EQ(jobs.Offer().runs.size(), 1U);
    EXPECT_TRUE(Tamsel::PrintJobClosing::ResumeFrom(job, stores, 1000));
    EXPECT_EQ(job.State, "done");
    EXPECT_TRUE(jobs.Offer().runs.empty());
}

// The start settles codes of jobs nobody runs, keeps those of loaded jobs, and reports files it
// cannot read, whose codes the caller then leaves alone.
TEST_F(PrintJobSettlingTest, TheStartSettlesOnlyTheCodesOfJobsNobodyRuns)
{
    const PrintJob kept = CodedJob(2, 0);
    // A job whose copy ended in a crash before its file was written: nobody runs it.
    const PrintJob gone = CodedJob(2, 0, 3);
    std::filesystem::remove(jobs.FileOf(gone.Id));

    const Tamsel::PrintJobStartup::Found found = Tamsel::PrintJobStartup::Load(stores);
    ASSERT_EQ(found.Jobs.size(), 1U);
    EXPECT_TRUE(found.Problems.empty());
    Tamsel::PrintJobStartup::SettleOrphans(stores, found.Jobs);
    EXPECT_EQ(State(1), "reserved");
    EXPECT_EQ(State(3), "printed");
    EXPECT_EQ(State(4), "printed");

    std::ofstream(jobs.FileOf("0123456789abcdef0123456789abcdef")) << "{";
    const Tamsel::PrintJobStartup::Found damaged = Tamsel::PrintJobStartup::Load(stores);
    EXPECT_EQ(damaged.Problems.size(), 1U);
    EXPECT_EQ(damaged.Jobs.size(), 1U);
    EXPECT_EQ(Tamsel::PrintJobStartup::ProblemsText(1, "/p"),
        "Не удалось прочитать задания печати: 1.\nЕсли печать прерывалась, проверьте напечатанные этикетки и напечатайте "
        "недостающие заново. Файлы заданий сохранены в папке «/p».");
}
