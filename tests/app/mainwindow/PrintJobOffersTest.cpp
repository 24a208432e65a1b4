// The offer of an unfinished print job with real clicks: its text, closing it after the question
// (its unused numbers given back), and a job whose numbers another print took cannot go on.
#include "mainwindow/output/PrintJobOffers.h"

#include "../DialogTestSupport.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/runs/PrintJobStore.h"
#include "documents/paths/Paths.h"
#include "support/ShippedPolicy.h"
#include "core/document/BlankDocument.h"

#include <filesystem>

namespace PrintJobOffersTests {

using Orvane::Core::Json;
using Tamsel::PrintJob;

// Puts a stopped job and its counter on disk before each test, then drives the offer by clicking
// through its dialogs and reads the result back from the job and counter stores. The fixture's
// stores and PrintJobOffers meet only through the profile folder, so a check sees what was really
// saved. Offer returns a running task that a test keeps until it completes, since the answers
// arrive while it is suspended. The last test builds a second PrintJobOffers, whose shell it can
// hold busy, to follow Begin instead of Offer.
constexpr const char* CounterId = "44444444-4444-4444-8444-444444444444";

// A stopped counters-only job of 2,000 labels from 1 on the queue "XP", 1,200 of them sent, its
// numbers reserved up to label 2,000.
PrintJob StoppedJob()
{
    TestSupport::InstallShippedPolicy();
    Json document = Orvane::Core::BlankDocument(58, 40, std::chrono::system_clock::now());
    document["title"] = "Чай";
    document["variables"] = Json::array(
        {{{"id", CounterId}, {"name", "Номер"}, {"kind", "counter"}, {"start", 1}, {"step", 1}, {"digits", 0}}});
    PrintJob job;
    job.Title = "Чай";
    job.Queue = "XP";
    job.Total = 2000;
    job.Sent = 1200;
    job.State = "stopped";
    job.Document = std::make_shared<const Json>(document);
    // Label n carries number n, as the count starts at 1 with step 1: the first unsent label has
    // 1201 and the first number past the job is 2001.
    job.FirstNumbers[CounterId] = 1;
    job.Reserved = true;
    return job;
}

class PrintJobOffersTest : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        TestSupport::InstallShippedPolicy();
        std::filesystem::create_directories(Tamsel::Paths::At("runtime/profile/print-jobs"));
        job = StoppedJob();
        jobs.Save(job);
        // 2001 is 1 + 2000, where the counter stands once the whole job is reserved.
        counters.Set({{CounterId, 2001}});
    }
    void TearDown() override
    {
        // Windows closed with deleteLater are destroyed here, not in the middle of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The paths are the same for each test, so a job or counter left behind would show up in
        // the next one.
        std::filesystem::remove_all(Tamsel::Paths::At("runtime/profile/print-jobs"));
        std::filesystem::remove(Tamsel::Paths::At("runtime/profile/field-counters.json"));
        std::filesystem::remove(Tamsel::Paths::At("runtime/profile/field-counters.json.previous"));
    }

    std::int64_t Next() const { return counters.Shown(job.Document->at("variables").at(0)); }

    // Clicks the answer of the open dialog.
    void Answer(const std::string& dialog, const std::string& answer)
    {
        // A failed assertion leaves only this helper: the click is skipped and the calling test
        // goes on.
        ASSERT_TRUE(QTest::qWaitFor([this, &dialog] { return Open(dialog) != nullptr; }, 2000)) << dialog;
        DialogTestSupport::ClickCentre(Button(*Open(dialog), dialog + ".actions." + answer));
    }

    // Execute runs a step at once and Waiting is false, so Offer meets no delay here. FindRoute
    // finds no printer for any label size, so a resumed job cannot reach one.
    Tamsel::PrintJobOffers offers {context,
        Tamsel::PrintJobOffers::Shell {.Window = &editor,
            .ProfileFolder = Tamsel::Paths::At("runtime/profile"),
            .Home = [] { return static_cast<QWidget*>(nullptr); },
            .Waiting = [] { return false; },
            .Execute = [](std::function<QCoro::Task<>()> step) { return step(); },
            .RefreshCounters = [this] { ++refreshed; },
            .FindRoute = [](double, double) { return std::optional<Tamsel::ZiverPrinterRoute>(); }}};
    Tamsel::PrintJobStore jobs {Tamsel::Paths::At("runtime/profile/print-jobs")};
    Tamsel::FieldCounterStore counters {Tamsel::Paths::At("runtime/profile/field-counters.json")};
    PrintJob job;
    int refreshed = 0;
};

TEST_F(PrintJobOffersTest, ClosingAfterItsQuestionGivesBackTheNumbersNeverPrinted)
{
    QCoro::Task<> offered = offers.Offer(job, "");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("print-job") != nullptr; }, 2000));
    // Read before the click, because the answer closes the dialog.
    const QString text = Text(*Open("print-job"), "print-job.message");
    Answer("print-job", "close");
    // Not confirmed: the same offer again.
    Answer("print-job-close", "cancel");
    Answer("print-job", "close");
    Answer("print-job-close", "yes");
    ASSERT_TRUE(DialogTestSupport::Completes(offered));
    // Numbers 1 to 1200 were sent, so 1201 to 2000 are free again.
    EXPECT_EQ(Next(), 1201);
    EXPECT_GE(refreshed, 1);
    EXPECT_TRUE(jobs.Offer().runs.empty());
    // The time of the job is not known here: it is cut out of the text itself, 16 characters after
    // the 17 of "Задание «Чай» от ", so only the words around it are compared.
    EXPECT_EQ(text, QStringLiteral("Задание «Чай» от %1: отправлено принтеру 1\u00A0200 из 2\u00A0000. Осталось отпечатать 800.")
                        .arg(text.mid(17, 16)));
}

TEST_F(PrintJobOffersTest, AJobWhoseNumbersAnotherPrintTookIsNotContinued)
{
    // Without its reservation the job would have to take 1 to 2000 again, but the counter already
    // stands at 5000.
    job.Reserved = false;
    jobs.Save(job);
    counters.Set({{CounterId, 5000}});
    QCoro::Task<> offered = offers.Offer(job, "");
    Answer("print-job", "resume");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("message") != nullptr; }, 2000));
    Open("message")->close();
    ASSERT_TRUE(DialogTestSupport::Completes(offered));
    // The refusal must not move the counter back nor mark the job as reserved.
    EXPECT_EQ(Next(), 5000);
    ASSERT_EQ(jobs.Offer().runs.size(), 1U);
    EXPECT_FALSE(jobs.Offer().runs.front().Reserved);
}

TEST_F(PrintJobOffersTest, LaterLeavesTheJobForTheNextStartAndAMissingPrinterKeepsIt)
{
    QCoro::Task<> later = offers.Offer(job, "");
    Answer("print-job", "later");
    ASSERT_TRUE(DialogTestSupport::Completes(later));
    EXPECT_EQ(jobs.Offer().runs.size(), 1U);

    // The postponed job is offered a second time, and now stops at a message because no route is
    // found. Its reservation stays, so the counter remains at 2001.
    QCoro::Task<> resumed = offers.Offer(job, "");
    Answer("print-job", "resume");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("message") != nullptr; }, 2000));
    Open("message")->close();
    ASSERT_TRUE(DialogTestSupport::Completes(resumed));
    ASSERT_EQ(jobs.Offer().runs.size(), 1U);
    EXPECT_EQ(Next(), 2001);
}

}

namespace PrintJobOffersTests {

// The start waits for the window's action outside it, and then takes it: it must not wait for
// the action it holds itself.
TEST_F(PrintJobOffersTest, TheStartWaitsForTheWindowsActionAndThenOffersEachJob)
{
    bool busy = true;
    Tamsel::PrintJobOffers window {context,
        Tamsel::PrintJobOffers::Shell {.Window = &editor,
            .ProfileFolder = Tamsel::Paths::At("runtime/profile"),
            .Home = [] { return static_cast<QWidget*>(nullptr); },
            .Waiting = [&busy] { return busy; },
            .Execute = [&busy](std::function<QCoro::Task<>()> step) -> QCoro::Task<> {
                // Busy while the step runs, as in a real window: an offer that waited for Waiting
                // inside its own step would never end.
                busy = true;
                co_await step();
                busy = false;
            },
            .RefreshCounters = [] {},
            .FindRoute = [](double, double) { return std::optional<Tamsel::ZiverPrinterRoute>(); }}};
    window.Begin();
    // The second call comes while the first still waits and must not lead to a second offer.
    window.Begin();
    QTest::qWait(400);
    EXPECT_EQ(Open("print-job"), nullptr);
    busy = false;
    Answer("print-job", "later");
    // The flag drops only after the step has returned, so this also shows that the offer has
    // ended.
    EXPECT_TRUE(QTest::qWaitFor([&busy] { return !busy; }, 2000));
    // Once per window.
    window.Begin();
    QTest::qWait(400);
    EXPECT_EQ(Open("print-job"), nullptr);
}

}
