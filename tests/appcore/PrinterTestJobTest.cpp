// The test label as a raw job: its id, its own one-time approval, its way through the dispatcher,
// and the status texts of a test label held back or not printed.
#include "PrinterTestSupport.h"
#include "support/RecordingTransport.h"

#include "appcore/printing/ZiverPrintDispatcher.h"
#include "appcore/testlabel/PrinterTestJob.h"
#include "appcore/testlabel/PrinterTestWording.h"
#include "appcore/testlabel/PrinterTestZiver.h"
#include "core/json/ValueRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Orvane::Print::PrinterLanguage;
using PrinterTestSupport::Printer;
using PrinterTestSupport::Profile;
using Tamsel::PrinterTestJob;
using Tamsel::PrinterTestStatus;
using Tamsel::PrinterTestWording;
using Tamsel::ZiverPrintFailure;
using Tamsel::ZiverPrintOutcome;
using Tamsel::ZiverPrintState;

// The expected length is the five characters of "test-" plus twelve digits, 5 + 12 = 17, which is
// also why the digit check starts at offset 5.
TEST(PrinterTestJob, IdsAreTestAndTwelveLowerCaseHexDigits)
{
    const std::string first = PrinterTestJob::NewId();
    EXPECT_EQ(first.size(), 17U);
    EXPECT_TRUE(first.starts_with("test-"));
    // isxdigit also accepts A to F, so the isupper test is what limits the digits to lower case.
    EXPECT_TRUE(std::ranges::all_of(first.substr(5), [](char c) { return std::isxdigit(c) && !std::isupper(c); }));
    // A second call must give another id, because the approval is tied to the job id and two test
    // labels sharing one could not be told apart.
    EXPECT_NE(PrinterTestJob::NewId(), first);
}

TEST(PrinterTestJob, TheApprovalNamesExactlyTheJobItsProfileAndTheQueue)
{
    // Both languages run through the same checks, since the bytes, and with them the hash the
    // approval carries, depend on the language of the profile.
    for (const PrinterLanguage language : {PrinterLanguage::Tspl, PrinterLanguage::Zpl}) {
        const auto profile = Profile(language);
        const PrinterTestJob test = PrinterTestJob::Make(profile, "xp420b");
        EXPECT_TRUE(test.Job.JobId.starts_with("test-"));
        EXPECT_EQ(test.Job.Copies, 1);
        EXPECT_EQ(test.Job.Profile, profile);
        // The commands are built a second time here and compared by content, so this holds only
        // while the same profile gives the same bytes on every call.
        EXPECT_EQ(*test.Job.Bytes, Tamsel::PrinterTestZiver::Commands(profile));
        EXPECT_EQ(test.Job.Sha256, Orvane::Core::ValueRules::Hash(*test.Job.Bytes));
        EXPECT_EQ(test.Binding.Queue, "xp420b");
        // In order: job id, hash of the bytes, profile id, profile revision, queue and copies. The
        // profile id "xp-420b" and the queue "xp420b" differ by a hyphen, so swapping the two
        // would fail here.
        EXPECT_EQ(test.Approval,
            (Tamsel::ZiverPrintApproval {test.Job.JobId, test.Job.Sha256, "xp-420b", 2, "xp420b", 1}));
    }
}

TEST(PrinterTestJob, ItsApprovalSendsTheBytesOnceAndIsThenSpent)
{
    const auto transport = std::make_shared<RecordingTransport>();
    Tamsel::ZiverPrintDispatcher dispatcher(transport, std::nullopt);
    const PrinterTestJob test = PrinterTestJob::Make(Profile(PrinterLanguage::Tspl), "xp420b");

    EXPECT_EQ(dispatcher.Dispatch(test.Job, test.Binding, test.Approval).State, ZiverPrintState::Submitted);
    // Job, binding and approval are unchanged from the first call, so the earlier dispatch is the
    // only thing that can cause the refusal.
    const ZiverPrintOutcome again = dispatcher.Dispatch(test.Job, test.Binding, test.Approval);
    EXPECT_EQ(again.Failure, ZiverPrintFailure::ApprovalUsed);
    // One recorded call shows that the refused dispatch never reached the transport. It is an
    // assertion because the lines below index the first call.
    ASSERT_EQ(transport->calls.size(), 1U);
    EXPECT_EQ(transport->calls[0].queue, "xp420b");
    EXPECT_EQ(transport->calls[0].bytes, *test.Job.Bytes);
}

TEST(PrinterTestWording, ADriverOfAnotherLanguageHoldsTheTestLabelBack)
{
    struct Row {
        std::optional<std::string> Filter;
        PrinterLanguage Profile;
        std::optional<PrinterTestStatus> Status;
    };
    // A status is expected only when the filter points to one language and the profile uses the
    // other. A filter tied to neither, such as "rastertolabel", or no filter at all gives no
    // status, so the label is not held back on a guess.
    const std::vector<Row> rows {
        {"rastertozpl", PrinterLanguage::Tspl,
            PrinterTestStatus {"Пробная этикетка не отправлена: драйвер ожидает язык ZPL.",
                "Драйвер этого принтера ожидает язык ZPL, а в настройках — TSPL."}},
        {"xprinter-tspl", PrinterLanguage::Zpl,
            PrinterTestStatus {"Пробная этикетка не отправлена: драйвер ожидает язык TSPL.",
                "Драйвер этого принтера ожидает язык TSPL, а в настройках — ZPL."}},
        {"rastertozpl", PrinterLanguage::Zpl, std::nullopt},
        {"rastertolabel", PrinterLanguage::Tspl, std::nullopt},
        {std::nullopt, PrinterLanguage::Zpl, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Filter.value_or("no driver"));
        EXPECT_EQ(PrinterTestWording::LanguageMismatch(Printer(row.Filter), Profile(row.Profile)), row.Status);
    }
}

TEST(PrinterTestWording, AJobNotPrintedSaysWhyAndThatItIsNotSentAgain)
{
    struct Row {
        ZiverPrintState State;
        ZiverPrintFailure Failure;
        std::string Detail;
        // Empty for a job that reached the queue.
        std::string Text;
    };
    // The failure decides the wording. A timeout and a refusal have fixed texts, a spooler call
    // shows its detail without the "SpoolerException: " prefix, and any raw detail like
    // "cupsCreateJob failed" is replaced by a general phrase. Only the rows with unknown delivery
    // add that the label was not sent again, as a refused job was never handed over.
    const std::vector<Row> rows {
        {ZiverPrintState::Submitted, ZiverPrintFailure::None, "handed to the queue", ""},
        {ZiverPrintState::DeliveryUnknown, ZiverPrintFailure::SubmissionTimeout, "timeout",
            "Не удалось передать этикетку принтеру: принтер не ответил за 30 секунд. Повторно не отправлялась."},
        {ZiverPrintState::DeliveryUnknown, ZiverPrintFailure::SpoolerCall,
            "SpoolerException: Принтер «xp420b» не найден",
            "Не удалось передать этикетку принтеру: Принтер «xp420b» не найден. Повторно не отправлялась."},
        {ZiverPrintState::DeliveryUnknown, ZiverPrintFailure::OtherFailure, "cupsCreateJob failed",
            "Не удалось передать этикетку принтеру: ошибка системы печати. Повторно не отправлялась."},
        {ZiverPrintState::Refused, ZiverPrintFailure::ApprovalUsed, "approval already used",
            "Пробная этикетка не отправлена: это задание уже было отправлено."},
        {ZiverPrintState::Refused, ZiverPrintFailure::NoApproval, "no approval",
            "Пробная этикетка не отправлена: задание не прошло проверку перед отправкой."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Detail);
        const std::optional<PrinterTestStatus> status
            = PrinterTestWording::NotPrinted(ZiverPrintOutcome {row.State, row.Detail, row.Failure});
        // The submitted row has an empty text and must give no status at all, not a status with
        // empty strings.
        ASSERT_EQ(status.has_value(), !row.Text.empty());
        if (status) {
            EXPECT_EQ(status->Text, row.Text);
            // The detail repeats the user-facing text; the outcome's own detail, such as
            // "timeout", must not appear there.
            EXPECT_EQ(status->Detail, row.Text);
        }
    }
}

}
