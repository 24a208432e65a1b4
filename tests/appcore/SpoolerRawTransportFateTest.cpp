// What became of the raw job of an id, over a fake spooler: each state the spooler may report, the
// cancellation of unfinished jobs, and the answers that leave it unknown.
#include "FakePrintSpooler.h"

#include "appcore/printing/SpoolerRawTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvane::Platform::JobDeletion;
using Orvane::Platform::SpoolerJob;
using Orvane::Platform::SpoolerJobState;
using Step = FakePrintSpooler::Step;
using Tamsel::SpoolerJobFate;
using Tamsel::SpoolerRawTransport;
using Tamsel::ZiverPrinterBinding;
using Calls = std::vector<std::string>;

// Checks how Fate turns the spooler's jobs of one id into Accepted, NotAccepted or Unknown, and
// which jobs it deletes on the way. Each test walks a table and builds a new fake spooler and
// transport for each row. The first puts jobs into the spooler directly, the second lets Submit
// create them with a step that may fail, and the third disturbs the asking or the cancelling.
constexpr const char* FateBatch = "auto-1a2b3c4d5e6f-501-1000";

std::vector<unsigned char> FateBytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The DeleteJob calls among the spooler's calls.
Calls Deletions(const FakePrintSpooler& spooler)
{
    Calls deletions;
    // Calls are recorded as text such as "DeleteJob 7", so the prefix picks them out and the id
    // stays visible. Their order is kept.
    std::ranges::copy_if(spooler.Recorded().calls, std::back_inserter(deletions),
        [](const std::string& call) { return call.starts_with("DeleteJob"); });
    return deletions;
}

TEST(SpoolerRawTransportFate, EachStateOfTheJobsOfTheIdGivesItsFate)
{
    struct Case {
        const char* name;
        std::vector<SpoolerJob> jobs;
        SpoolerJobFate fate;
        Calls deletions;
    };
    // A job reads: id, whether it was submitted whole, state, whether printing had begun. A
    // cancelled or aborted job counts as Accepted once printing had begun, since labels may
    // already be out; {7, true, Cancelled, false} gives NotAccepted, the same with a final true
    // gives Accepted.
    const std::vector<Case> cases {
        {"no job", {}, SpoolerJobFate::NotAccepted, {}},
        {"waiting", {{7, true, SpoolerJobState::Pending, false}}, SpoolerJobFate::Accepted, {}},
        {"held by the operator", {{7, true, SpoolerJobState::Held, false}}, SpoolerJobFate::Accepted, {}},
        {"printing", {{7, true, SpoolerJobState::Processing, true}}, SpoolerJobFate::Accepted, {}},
        {"in a stopped printer", {{7, true, SpoolerJobState::Stopped, true}}, SpoolerJobFate::Accepted, {}},
        {"printed", {{7, true, SpoolerJobState::Completed, true}}, SpoolerJobFate::Accepted, {}},
        {"cancelled while waiting", {{7, true, SpoolerJobState::Cancelled, false}}, SpoolerJobFate::NotAccepted, {}},
        {"cancelled while printing", {{7, true, SpoolerJobState::Cancelled, true}}, SpoolerJobFate::Accepted, {}},
        {"aborted before printing", {{7, false, SpoolerJobState::Aborted, false}}, SpoolerJobFate::NotAccepted, {}},
        {"aborted while printing", {{7, true, SpoolerJobState::Aborted, true}}, SpoolerJobFate::Accepted, {}},
        {"unfinished", {{7, false, SpoolerJobState::Held, false}}, SpoolerJobFate::NotAccepted, {"DeleteJob 7"}},
        {"unfinished beside a printed one",
            {{7, true, SpoolerJobState::Completed, true}, {8, false, SpoolerJobState::Held, false}},
            SpoolerJobFate::Accepted, {"DeleteJob 8"}},
        {"unfinished twice beside a cancelled one",
            {{6, true, SpoolerJobState::Cancelled, false}, {7, false, SpoolerJobState::Held, false},
                {8, false, SpoolerJobState::Pending, false}},
            SpoolerJobFate::NotAccepted, {"DeleteJob 7", "DeleteJob 8"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        auto spooler = std::make_shared<FakePrintSpooler>();
        for (const SpoolerJob& job : row.jobs) {
            spooler->Put(FateBatch, job);
        }
        // A printed job of another id changes nothing.
        spooler->Put("auto-1a2b3c4d5e6f-1-500", {5, true, SpoolerJobState::Completed, true});
        SpoolerRawTransport transport(spooler);

        // One accepted job of the id is enough for Accepted, even beside an unfinished one.
        EXPECT_EQ(transport.Fate("Q", FateBatch), row.fate);
        // Only unfinished jobs are deleted, whatever the answer. The job aborted before printing
        // was not whole either, but its state is final and nothing is left to cancel.
        EXPECT_EQ(Deletions(*spooler), row.deletions);
        // Holds after each row: a job left unfinished could still print after the caller has acted
        // on the answer.
        EXPECT_TRUE(std::ranges::none_of(spooler->Jobs(FateBatch), Tamsel::Unfinished));
    }
}

TEST(SpoolerRawTransportFate, OnlyAWholeSubmissionIsAcceptedAndNoneIsLeftToPrintLater)
{
    struct Case {
        std::optional<Step> failing;
        SpoolerJobFate fate;
        SpoolerJobState state;
    };
    // A page that failed is cancelled by Submit itself, a job that failed to close by Fate: one
    // deletion either way.
    const std::vector<Case> cases {
        {std::nullopt, SpoolerJobFate::Accepted, SpoolerJobState::Pending},
        {Step::Write, SpoolerJobFate::NotAccepted, SpoolerJobState::Cancelled},
        {Step::EndJob, SpoolerJobFate::NotAccepted, SpoolerJobState::Cancelled},
    };
    for (const Case& row : cases) {
        // -1 marks the row where no step fails.
        SCOPED_TRACE(row.failing ? static_cast<int>(*row.failing) : -1);
        auto spooler = std::make_shared<FakePrintSpooler>();
        if (row.failing) {
            spooler->Fail(*row.failing);
        }
        SpoolerRawTransport transport(spooler);
        // Before the submission there is no job of the id, and asking must leave no trace: the
        // deletions checked below include this call.
        EXPECT_EQ(transport.Fate("Q", FateBatch), SpoolerJobFate::NotAccepted);
        // Two of the rows are meant to fail here. Only SpoolerError is swallowed; any other
        // exception fails the test.
        try {
            transport.Submit(ZiverPrinterBinding {"Q"}, FateBatch, FateBytes("PRINT 1"));
        } catch (const Orvane::Platform::SpoolerError&) {
        }
        // The step works again before the question, so the answer depends only on what the failed
        // Submit left behind.
        if (row.failing) {
            spooler->Fail(*row.failing, false);
        }

        EXPECT_EQ(transport.Fate("Q", FateBatch), row.fate);
        // 41 is the id the fake gives its first job.
        EXPECT_EQ(Deletions(*spooler), row.failing ? Calls {"DeleteJob 41"} : Calls {});
        // The job is whole only in the row without a failure. No row has begun printing, hence the
        // final false.
        EXPECT_EQ(spooler->Jobs(FateBatch), (std::vector<SpoolerJob> {{41, !row.failing.has_value(), row.state, false}}));
    }
}

TEST(SpoolerRawTransportFate, ASpoolerThatCannotBeAskedOrLeavesAJobUnfinishedGivesUnknown)
{
    struct Case {
        const char* name;
        std::optional<Step> failing;
        JobDeletion deletion;
    };
    // In the first two rows Fate fails before it has a job to delete, so their deletion answer
    // plays no part.
    const std::vector<Case> cases {
        {"the queue does not open", Step::Open, JobDeletion::Deleted},
        {"the jobs are not read", Step::FindJobs, JobDeletion::Deleted},
        {"the unfinished job is not cancelled", std::nullopt, JobDeletion::Refused},
        // Gone by the spooler's word, yet still listed unfinished.
        {"the unfinished job stays", std::nullopt, JobDeletion::NoLongerKnown},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        auto spooler = std::make_shared<FakePrintSpooler>();
        // Each row starts from one unfinished job. With nothing disturbed, Fate would cancel it
        // and answer NotAccepted.
        spooler->Put(FateBatch, {7, false, SpoolerJobState::Held, false});
        if (row.failing) {
            spooler->Fail(*row.failing);
        }
        spooler->AnswerDelete(7, row.deletion);
        SpoolerRawTransport transport(spooler);
        // NotAccepted would be wrong while the job may still be in the queue and print later.
        EXPECT_EQ(transport.Fate("Q", FateBatch), SpoolerJobFate::Unknown);
    }
    // An empty id is a caller's error and is thrown, not answered with Unknown.
    EXPECT_THROW(SpoolerRawTransport(std::make_shared<FakePrintSpooler>()).Fate("Q", ""), std::invalid_argument);
}

}
