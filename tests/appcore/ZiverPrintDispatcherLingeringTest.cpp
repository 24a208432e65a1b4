// Submissions that outlived their wait: combined per queue, taken once, queue names ignoring case.
#include "appcore/printing/PendingSubmission.h"
#include "appcore/printing/ZiverPrinterTransports.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

namespace {

using Tamsel::PendingSubmission;
using Tamsel::ZiverPrinterTransports;

// Work that finishes when the test says so.
struct ControlledWork {
    std::promise<void> done;
    // Declared after done on purpose: members are initialised in order, and this one calls
    // done.get_future(), which a promise allows only once.
    PendingSubmission submission {done.get_future().share()};
};

// Linger and TakeLingering are called without an object, so entries can outlast a test. The tests
// that linger work therefore take it out again.
TEST(ZiverPrinterTransports, TwoSubmissionsLingeringOnOneQueueMustBothFinish)
{
    ControlledWork first;
    ControlledWork second;
    ZiverPrinterTransports::Linger("Linger Queue", first.submission);
    // The first work is still running, so this one joins its entry instead of replacing it. The
    // two spellings differ only in case and name the same queue.
    ZiverPrinterTransports::Linger("linger queue", second.submission);

    // The newer one finishing does not free the queue while the older still runs.
    second.done.set_value();
    std::optional<PendingSubmission> pending = ZiverPrinterTransports::TakeLingering("LINGER QUEUE");
    ASSERT_TRUE(pending.has_value());
    EXPECT_FALSE(pending->Finished());

    // Wait blocks until first is done, so another thread has to finish it. The join comes before
    // first leaves scope, which keeps the captured reference valid.
    std::thread finisher([&first] { first.done.set_value(); });
    pending->Wait();
    finisher.join();
    EXPECT_TRUE(pending->Finished());
    // Taking removed the entry.
    EXPECT_FALSE(ZiverPrinterTransports::TakeLingering("Linger Queue").has_value());
}

TEST(ZiverPrinterTransports, AFinishedEntryIsRemovedButNotReturned)
{
    ControlledWork done;
    done.done.set_value();
    // The work is already finished here, and the Cyrillic name shows that case is ignored beyond
    // ASCII.
    ZiverPrinterTransports::Linger("Принтер этикеток", done.submission);
    EXPECT_FALSE(ZiverPrinterTransports::TakeLingering("ПРИНТЕР ЭТИКЕТОК").has_value());

    // A finished entry is replaced, not combined: only the new work holds the queue.
    ControlledWork old;
    ControlledWork fresh;
    ZiverPrinterTransports::Linger("Принтер этикеток", old.submission);
    old.done.set_value();
    ZiverPrinterTransports::Linger("принтер этикеток", fresh.submission);
    // Taken while fresh is still running, because a finished entry would not be returned.
    std::optional<PendingSubmission> pending = ZiverPrinterTransports::TakeLingering("Принтер Этикеток");
    ASSERT_TRUE(pending.has_value());
    fresh.done.set_value();
    EXPECT_TRUE(pending->Finished());
}

TEST(ZiverPrinterTransports, QueuesAreKeptApartAndUnknownQueuesGiveNothing)
{
    ControlledWork a;
    ControlledWork b;
    ZiverPrinterTransports::Linger("Queue A", a.submission);
    ZiverPrinterTransports::Linger("Queue B", b.submission);
    // Only B finishes, so taking it gives nothing while A stays pending.
    b.done.set_value();
    EXPECT_FALSE(ZiverPrinterTransports::TakeLingering("Queue B").has_value());
    std::optional<PendingSubmission> pending = ZiverPrinterTransports::TakeLingering("queue a");
    ASSERT_TRUE(pending.has_value());
    EXPECT_FALSE(pending->Finished());
    a.done.set_value();
    EXPECT_TRUE(pending->Finished());
    EXPECT_FALSE(ZiverPrinterTransports::TakeLingering("never used").has_value());
}

TEST(PendingSubmission, WaitDoesNotRaiseTheWorksFailure)
{
    std::promise<void> failed;
    const PendingSubmission submission(failed.get_future().share());
    failed.set_exception(std::make_exception_ptr(std::runtime_error("spooler")));
    // The stored exception would come out of get() on the future. Wait must swallow it and still
    // count the work as finished.
    EXPECT_NO_THROW(submission.Wait());
    EXPECT_TRUE(submission.Finished());
    // A default-constructed shared_future has no state to wait for, so the constructor refuses it.
    EXPECT_THROW(PendingSubmission(std::shared_future<void>()), std::invalid_argument);
}

}
