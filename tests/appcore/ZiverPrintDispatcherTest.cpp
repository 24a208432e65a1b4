// The dispatcher: approval refusals, one use per job id, submission outcomes and their journal lines.
#include "appcore/printing/SubmissionErrors.h"
#include "appcore/printing/ZiverPrintDispatcher.h"
#include "core/json/Json.h"
#include "platform/spooler/SpoolerError.h"
#include "ZiverPrintSamples.h"

#include "core/services/TamselError.h"
#include "support/RecordingTransport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Tamsel::PrintJournal;
using Tamsel::ZiverPrintApproval;
using Tamsel::ZiverPrintDispatcher;
using Tamsel::ZiverPrintJob;
using Tamsel::ZiverPrintOutcome;
using Tamsel::ZiverPrintState;
using Tamsel::ZiverPrinterBinding;
using namespace ZiverPrintSamples;

// The exact detail of a submitted job, expected both in the outcome and in the journal line. It
// claims no more than that the queue took the bytes.
constexpr const char* HandedOver = "handed to the queue; physical result not verified";

// GoogleTest builds a new fixture for each test, so spent job ids, recorded calls and the journal
// start afresh. Members are declared in the order they depend on each other: the path needs the
// folder, and the dispatcher needs the transport and the path.
class ZiverPrintDispatcherTest : public testing::Test {
protected:
    TempFolder folder;
    std::string journalPath = folder.Path("runtime/profile/print-journal.jsonl");
    // Shared with the dispatcher, so a test can read the recorded calls and set a failure while
    // the dispatcher uses the same object.
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    ZiverPrintDispatcher dispatcher {transport, PrintJournal(journalPath)};

    // Reads through a second PrintJournal on the same path, so the tests see what reached the
    // file. The 5000 is far above the number of lines a test here writes.
    std::vector<Orvane::Core::Json> Journal() const { return PrintJournal(journalPath).Recent(5000); }
};

TEST_F(ZiverPrintDispatcherTest, AnExactApprovalIsSubmittedOnceAndJournalled)
{
    const ZiverPrintJob job = Job();
    const ZiverPrintOutcome outcome = dispatcher.Dispatch(job, Binding(), ApprovalFor(job, Binding()));

    // No failure kind is given, so the expected outcome keeps that member's default.
    EXPECT_EQ(outcome, (ZiverPrintOutcome {ZiverPrintState::Submitted, HandedOver}));
    ASSERT_EQ(transport->calls.size(), 1U);
    EXPECT_EQ(transport->calls[0].queue, "Xprinter XP-365B");
    EXPECT_EQ(transport->calls[0].bytes, *job.Bytes);
    EXPECT_EQ(transport->calls[0].jobId, job.JobId);
    const auto lines = Journal();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0]["state"], "Submitted");
    EXPECT_EQ(lines[0]["detail"], HandedOver);
    EXPECT_EQ(lines[0]["job"], job.JobId);
}

// Each row spoils an exact approval and names the word expected in the refusal. The rows with
// several differences pin the order of the checks: job, bytes, then printer before copies.
TEST_F(ZiverPrintDispatcherTest, TheFirstDifferingMemberOfTheApprovalNamesTheRefusal)
{
    const ZiverPrintJob job = Job();
    const ZiverPrintApproval exact = ApprovalFor(job, Binding());
    std::string upperDigest = job.Sha256;
    for (char& c : upperDigest) {
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // A digest made of digits alone would not change in upper case, and the letter case row would
    // then be an exact approval.
    ASSERT_NE(upperDigest, job.Sha256);

    const struct Row {
        const char* name;
        std::function<void(ZiverPrintApproval&)> change;
        const char* word;
    } rows[] = {
        {"job id", [](ZiverPrintApproval& a) { a.JobId += "x"; }, "job"},
        {"job id case", [](ZiverPrintApproval& a) { a.JobId = "RUN-0123456789ab-1-5"; }, "job"},
        {"digest", [](ZiverPrintApproval& a) { a.Sha256[0] = a.Sha256[0] == '0' ? '1' : '0'; }, "bytes"},
        {"digest letter case", [&](ZiverPrintApproval& a) { a.Sha256 = upperDigest; }, "bytes"},
        {"profile id", [](ZiverPrintApproval& a) { a.ProfileId = "zd-420"; }, "profile"},
        {"same profile, other revision", [](ZiverPrintApproval& a) { a.ProfileRevision = 4; }, "profile"},
        {"queue", [](ZiverPrintApproval& a) { a.Queue = "xprinter XP-365B"; }, "printer"},
        {"copies", [](ZiverPrintApproval& a) { a.Copies = 6; }, "copies"},
        {"everything", [](ZiverPrintApproval& a) { a = {"other", "00", "p", 9, "q", 1}; }, "job"},
        {"all but the id",
            [](ZiverPrintApproval& a) {
                // The job id stays exact while digest, revision, queue and copies all differ. The
                // digest is compared first among them, so the word is "bytes".
                a.Sha256 = "00";
                a.ProfileRevision = 9;
                a.Queue = "q";
                a.Copies = 1;
            },
            "bytes"},
        {"queue and copies",
            [](ZiverPrintApproval& a) {
                // Both members differ, and the queue is compared before the copies, so the refusal
                // names the printer.
                a.Queue = "q";
                a.Copies = 1;
            },
            "printer"},
    };
    std::size_t journalled = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row, so one row's change does not carry over into the next.
        ZiverPrintApproval approval = exact;
        row.change(approval);
        const ZiverPrintOutcome outcome = dispatcher.Dispatch(job, Binding(), approval);
        EXPECT_EQ(outcome.State, ZiverPrintState::Refused);
        EXPECT_EQ(outcome.Detail, std::string("approval does not match the ") + row.word);
        EXPECT_EQ(outcome.Failure, Tamsel::ZiverPrintFailure::ApprovalMismatch);
        const auto lines = Journal();
        // Each refusal adds one line, so the first row expects 1 and the eleventh 11. The
        // assertion also keeps back() off an empty vector.
        ASSERT_EQ(lines.size(), ++journalled);
        EXPECT_EQ(lines.back()["state"], "Refused");
        EXPECT_EQ(lines.back()["detail"], outcome.Detail.value());
    }
    EXPECT_TRUE(transport->calls.empty());
    // A refused approval was never spent: the exact one still goes through.
    EXPECT_EQ(dispatcher.Dispatch(job, Binding(), exact).State, ZiverPrintState::Submitted);
}

TEST_F(ZiverPrintDispatcherTest, AMissingApprovalIsRefusedAndStillJournalled)
{
    const ZiverPrintOutcome outcome = dispatcher.Dispatch(Job(), Binding(), std::nullopt);

    EXPECT_EQ(outcome, (ZiverPrintOutcome {ZiverPrintState::Refused, "no approval", Tamsel::ZiverPrintFailure::NoApproval}));
    EXPECT_TRUE(transport->calls.empty());
    const auto lines = Journal();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0]["detail"], "no approval");
}

TEST_F(ZiverPrintDispatcherTest, AJobIdIsSpentByItsFirstDispatchWhateverTheOutcome)
{
    const ZiverPrintJob first = Job("run-a");
    EXPECT_EQ(dispatcher.Dispatch(first, Binding(), ApprovalFor(first, Binding())).State, ZiverPrintState::Submitted);
    // Another batch under the same id, with an approval that matches it exactly.
    const ZiverPrintJob again = Job("run-a", 7);
    EXPECT_EQ(dispatcher.Dispatch(again, Binding(), ApprovalFor(again, Binding())),
        (ZiverPrintOutcome {ZiverPrintState::Refused, "approval already used", Tamsel::ZiverPrintFailure::ApprovalUsed}));
    EXPECT_EQ(transport->calls.size(), 1U);

    // The transport now throws on submission. It still records the call, which is why the count
    // below reaches 2.
    transport->failure = [] { throw Tamsel::SubmissionTimeoutError(); };
    const ZiverPrintJob lost = Job("run-b");
    // The labels may already be in the queue, so this outcome spends the id too. A repeat under
    // the same id could print them twice.
    EXPECT_EQ(
        dispatcher.Dispatch(lost, Binding(), ApprovalFor(lost, Binding())).State, ZiverPrintState::DeliveryUnknown);
    // With the failure cleared, a repeat that reached the transport would succeed, so the refusal
    // below can only come from the spent id.
    transport->failure = nullptr;
    EXPECT_EQ(dispatcher.Dispatch(lost, Binding(), ApprovalFor(lost, Binding())).Detail, "approval already used");
    // One call for run-a and one for run-b; neither repeat reached the transport.
    EXPECT_EQ(transport->calls.size(), 2U);

    // Ids are compared exactly, and each dispatcher keeps its own.
    const ZiverPrintJob otherCase = Job("RUN-A");
    EXPECT_EQ(dispatcher.Dispatch(otherCase, Binding(), ApprovalFor(otherCase, Binding())).State,
        ZiverPrintState::Submitted);
    // Shares the transport but has no record of run-a, so the job goes through again. An id is
    // spent only within one dispatcher object.
    ZiverPrintDispatcher fresh(transport, std::nullopt);
    EXPECT_EQ(fresh.Dispatch(first, Binding(), ApprovalFor(first, Binding())).State, ZiverPrintState::Submitted);
}

// A bad queue name or profile is thrown as a coded error, not returned as a refusal.
TEST_F(ZiverPrintDispatcherTest, AnInvalidBindingOrProfileFailsBeforeAnyApprovalCheck)
{
    const struct Row {
        const char* name;
        std::string queue;
        Orvane::Print::ZiverPrinterProfile profile;
        const char* code;
    } rows[] = {
        {"221 units", std::string(221, 'q'), Profile(), "PRINTER_BINDING"},
        {"tab", "Xprinter\tXP-365B", Profile(), "PRINTER_BINDING"},
        {"empty", "", Profile(), "PRINTER_BINDING"},
        {"profile revision 0", "Xprinter XP-365B", Profile(0), "PRINTER_PROFILE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZiverPrintJob job = Job();
        job.Profile = row.profile;
        const ZiverPrinterBinding binding {row.queue};
        // Each row runs once with a matching approval and once with none. Both must throw the same
        // code; if the approval were checked first, the second run would return "no approval"
        // instead.
        for (const std::optional<ZiverPrintApproval>& approval : {std::optional(ApprovalFor(job, binding)),
                 std::optional<ZiverPrintApproval>()}) {
            try {
                dispatcher.Dispatch(job, binding, approval);
                ADD_FAILURE() << "dispatched";
            } catch (const Tamsel::TamselError& error) {
                EXPECT_EQ(error.Code(), row.code);
            }
        }
    }
    EXPECT_TRUE(transport->calls.empty());
    // Refusals are journalled, but these errors are thrown before anything is written, so the file
    // does not even exist.
    EXPECT_FALSE(std::filesystem::exists(journalPath));
    // None of those spent the id.
    const ZiverPrintJob job = Job();
    EXPECT_EQ(dispatcher.Dispatch(job, Binding(), ApprovalFor(job, Binding())).State, ZiverPrintState::Submitted);
}

// An exception from the transport does not leave Dispatch. It becomes a detail made of a kind name
// and the message, plus a failure kind. Spooler and other file errors share "IOException", and a
// thrown value that is no exception gets a fixed text because it has no message.
TEST_F(ZiverPrintDispatcherTest, AFailedSubmissionIsDeliveryUnknownNamedByItsKind)
{
    const struct Row {
        const char* name;
        std::function<void()> failure;
        std::string detail;
        Tamsel::ZiverPrintFailure kind;
    } rows[] = {
        {"time-out", [] { throw Tamsel::SubmissionTimeoutError(); },
            "TimeoutException: the spooler did not take the labels within 30 s; they may or may not have been queued",
            Tamsel::ZiverPrintFailure::SubmissionTimeout},
        {"spooler call",
            [] { throw Orvane::Platform::SpoolerError("принтер не открылся", {1025, "The printer or class does not exist."}); },
            "IOException: принтер не открылся", Tamsel::ZiverPrintFailure::SpoolerCall},
        {"other file error",
            [] { throw Orvane::Platform::IoError(std::error_code(28, std::system_category()), "no space"); },
            "IOException: no space", Tamsel::ZiverPrintFailure::SpoolerCall},
        {"coded error", [] { throw Tamsel::TamselError("PRINTER_BINDING", "queue"); },
            "TamselError: PRINTER_BINDING: queue", Tamsel::ZiverPrintFailure::OtherFailure},
        {"logic error", [] { throw std::logic_error("broken"); }, "logic_error: broken",
            Tamsel::ZiverPrintFailure::OtherFailure},
        {"not an exception", [] { throw 42; }, "Exception: unknown failure", Tamsel::ZiverPrintFailure::OtherFailure},
    };
    int run = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        transport->failure = row.failure;
        // Every row needs a new id, run-1 to run-6, because an unknown delivery spends the id and
        // the next row would be refused.
        const ZiverPrintJob job = Job("run-" + std::to_string(++run));
        const ZiverPrintOutcome outcome = dispatcher.Dispatch(job, Binding(), ApprovalFor(job, Binding()));
        EXPECT_EQ(outcome, (ZiverPrintOutcome {ZiverPrintState::DeliveryUnknown, row.detail, row.kind}));
        // The journal grows across the rows, so the last line belongs to this one.
        EXPECT_EQ(Journal().back()["state"], "DeliveryUnknown");
    }
}

TEST_F(ZiverPrintDispatcherTest, AJournalThatCannotBeWrittenOnlyExtendsTheDetail)
{
    // A file where the journal's folder should be.
    folder.Write("runtime", "not a folder");
    const ZiverPrintJob job = Job();
    const ZiverPrintOutcome outcome = dispatcher.Dispatch(job, Binding(), ApprovalFor(job, Binding()));

    // The queue already has the labels, so a journal failure must not change the state; it is only
    // reported in the detail.
    EXPECT_EQ(outcome.State, ZiverPrintState::Submitted);
    const std::string prefix = std::string(HandedOver) + "; journal not written: ";
    ASSERT_TRUE(outcome.Detail.has_value());
    // Only the fixed part is compared, since the reason after it depends on the system. The next
    // check just requires that a reason follows.
    EXPECT_EQ(outcome.Detail->substr(0, prefix.size()), prefix);
    EXPECT_GT(outcome.Detail->size(), prefix.size());
    EXPECT_EQ(transport->calls.size(), 1U);

    // A link on the path is a coded refusal, handled the same way.
    std::filesystem::remove(folder.Path("runtime"));
    folder.Folder("elsewhere");
    folder.Link("runtime", folder.Path("elsewhere"));
    // The missing approval gives a refusal, which shows that the journal note is added to refusals
    // as well as to submissions.
    const ZiverPrintOutcome refused = dispatcher.Dispatch(Job("run-2"), Binding(), std::nullopt);
    EXPECT_EQ(refused.State, ZiverPrintState::Refused);
    // The first 35 characters are the 34 of "no approval; journal not written: " and the first
    // letter of the reason.
    EXPECT_EQ(refused.Detail->substr(0, 35), "no approval; journal not written: S");
    // The folder behind the link is still empty, so nothing was written through it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path("elsewhere")));
}

TEST(ZiverPrintDispatcher, RequiresATransportButNotAJournal)
{
    // A missing transport is rejected at construction, before there is a job to lose.
    EXPECT_THROW(ZiverPrintDispatcher(nullptr, std::nullopt), std::invalid_argument);
    ZiverPrintDispatcher unjournalled(std::make_shared<RecordingTransport>(), std::nullopt);
    const ZiverPrintJob job = Job();
    // Without a journal the detail is the plain text, with no note about an unwritten journal.
    EXPECT_EQ(unjournalled.Dispatch(job, Binding(), ApprovalFor(job, Binding())).Detail, HandedOver);
}

}
