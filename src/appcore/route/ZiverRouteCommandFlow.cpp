// The command flow of a direct print: batches, their job ids and approvals, pacing by the printer's
// estimated print time, and the endings a printer problem brings.
#include "appcore/route/ZiverPrinterRoute.h"

#include "appcore/printing/PrintClock.h"
#include "core/measures/Units.h"
#include "core/text/GuidText.h"

#include <algorithm>
#include <exception>
#include <new>
#include <thread>

namespace Tamsel {
namespace {

using Clock = std::chrono::system_clock;
using Bytes = ZiverPrintCommandsRequest::Bytes;

// Distinct labels joined into one spooler job.
constexpr std::int32_t DistinctBatch = 500;
// The largest copies count of one identical bitmap.
constexpr std::int32_t IdenticalBatch = 9999;
// Also bounds how long a stop or a lost link can go unnoticed while the flow waits, because
// AwaitTurn checks for both after each pause.
constexpr Clock::duration LongestSleep = std::chrono::seconds(3);

// Durations counted in double seconds do not convert implicitly to the clock's integer ticks, so
// they are rounded here before being added to time points.
Clock::duration Ticks(std::chrono::duration<double> time) { return std::chrono::round<Clock::duration>(time); }

// A failure to build a label, with the 1-based number of the label it happened at.
struct BuildFailure {
    std::int32_t label;
    std::string message;
};

// Carries a single run: it keeps references to the route, request and dispatcher, which must
// outlive it. The run's progress is in handed_, busyUntil_ and nextBatch_, and after construction
// only Submitted changes them, so a batch that was not accepted affects neither the count nor the
// pacing.
class CommandFlow {
public:
    CommandFlow(const ZiverPrinterRoute& route, const ZiverPrintCommandsRequest& request,
        ZiverPrintDispatcher& dispatcher)
        : route_(route)
        , request_(request)
        , dispatcher_(dispatcher)
        // Twelve hex digits keep job ids short and still distinct between runs.
        , runId_(request.RunId.empty() ? Orvane::Core::GuidText::NewCompact().substr(0, 12) : request.RunId)
        , nextBatch_(PrintClock::UtcNow())
        , busyUntil_(nextBatch_)
    {
    }

    ZiverPrintCommandsResult Run()
    {
        const std::int32_t size = request_.Batch ? IdenticalBatch : DistinctBatch;
        // Without Batch, a Total of 1200 gives the ranges 0–500, 500–1000 and 1000–1200, each end
        // exclusive. The 64-bit start keeps start + size from overflowing near the 32-bit limit.
        for (std::int64_t start = 0; start < request_.Total; start += size) {
            if (StopRequested()) {
                return Ending(ZiverPrintProblem::Stopped());
            }
            const auto first = static_cast<std::int32_t>(start);
            const std::int32_t end = static_cast<std::int32_t>(std::min<std::int64_t>(start + size, request_.Total));
            Bytes bytes;
            // Building comes before the wait so that its time overlaps the printing of the
            // previous batch: the deadline is a fixed moment, and AwaitTurn sleeps only for what
            // is left.
            if (const std::optional<BuildFailure> failure = Build(first, end, bytes)) {
                return Ending(ZiverPrintProblem::LabelNotPrepared(failure->label, failure->message));
            }
            if (std::optional<ZiverPrintProblem> problem = AwaitTurn()) {
                return Ending(std::move(*problem));
            }
            if (std::optional<ZiverPrintProblem> problem = Send(first, end, std::move(bytes))) {
                return Ending(std::move(*problem));
            }
        }
        return ZiverPrintCommandsResult {std::nullopt, handed_};
    }

private:
    bool StopRequested() const { return request_.Stop.stop_requested(); }

    ZiverPrintCommandsResult Ending(ZiverPrintProblem problem) const
    {
        // handed_ holds the end of the last submitted batch, so labels of a batch with unknown
        // delivery are not counted, although they may still come out.
        return ZiverPrintCommandsResult {std::move(problem), handed_};
    }

    std::optional<BuildFailure> Build(std::int32_t start, std::int32_t end, Bytes& bytes) const
    {
        // Declared outside the try so that the handler can tell which label failed. With Batch it
        // stays at start, and a failure is reported for the first label of the batch.
        std::int32_t building = start;
        try {
            if (request_.Batch) {
                bytes = request_.Batch(start, end - start);
                return std::nullopt;
            }
            for (; building < end; ++building) {
                // The flag is true for the first label of each batch, not just of the run: with
                // batches of 500 it is raised for indexes 0, 500, 1000 and so on.
                const Bytes label = request_.Label(building, building == start);
                bytes.insert(bytes.end(), label.begin(), label.end());
            }
        } catch (const std::bad_alloc&) {
            // bad_alloc is itself a std::exception, so this handler must stand first; otherwise
            // running out of memory would be reported as a label that could not be prepared.
            throw;
        } catch (const std::exception& failure) {
            return BuildFailure {building + 1, failure.what()};
        }
        return std::nullopt;
    }

    std::optional<ZiverPrintProblem> Interruption() const
    {
        // Stop is tested before the link, so a print the user has stopped ends as stopped even
        // when the printer is lost too.
        if (StopRequested()) {
            return ZiverPrintProblem::Stopped();
        }
        if (request_.LinkCheck) {
            return request_.LinkCheck();
        }
        return std::nullopt;
    }

    // Waits, in steps of at most 3 s, until the printer is due for the next batch, then checks once more.
    std::optional<ZiverPrintProblem> AwaitTurn() const
    {
        // The remainder is read from the clock again after each pause, so time spent in the link
        // check or in a sleep that overran shortens the wait instead of adding to it.
        for (Clock::duration remaining = nextBatch_ - PrintClock::UtcNow(); remaining > Clock::duration::zero();
             remaining = nextBatch_ - PrintClock::UtcNow()) {
            const Clock::duration pause = std::min(remaining, LongestSleep);
            if (request_.Sleep) {
                request_.Sleep(pause);
            } else {
                std::this_thread::sleep_for(pause);
            }
            if (std::optional<ZiverPrintProblem> problem = Interruption()) {
                return problem;
            }
        }
        // Needed when the loop never ran, as for a first batch that is already due: without it the
        // batch would go out with no link check.
        return Interruption();
    }

    std::optional<ZiverPrintProblem> Send(std::int32_t start, std::int32_t end, Bytes bytes)
    {
        // Shown numbers are 1-based and shifted by Offset: with Offset 1000, the range 500 to 1000
        // is shown as 1501 to 2000.
        const std::int64_t firstShown = std::int64_t {request_.Offset} + start + 1;
        const std::int64_t lastShown = std::int64_t {request_.Offset} + end;
        if (request_.Status) {
            request_.Status(firstShown, lastShown);
        }
        const std::int32_t copies = end - start;
        const std::string jobId = ZiverPrintCommandsRequest::JobId(request_.JobPrefix, runId_, firstShown, lastShown);
        const ZiverPrintJob job = ZiverPrintJob::Make(jobId, route_.Profile, copies, std::move(bytes));
        // Made after the job because it takes the hash from it; the queue must equal the one in
        // the binding passed to Dispatch.
        const ZiverPrintApproval approval {
            jobId, job.Sha256, route_.Profile.Id(), route_.Profile.Revision(), route_.Queue, copies};
        // Called before Dispatch, so the caller knows which labels were attempted even if the
        // outcome is unknown or an exception leaves the flow. Progress follows only after
        // acceptance.
        if (request_.Attempt) {
            request_.Attempt(end);
        }
        const ZiverPrintOutcome outcome = dispatcher_.Dispatch(job, ZiverPrinterBinding {route_.Queue}, approval);
        if (outcome.State == ZiverPrintState::Submitted) {
            Submitted(end, copies);
            return std::nullopt;
        }
        const std::string wording = ZiverPrinterRoute::Plain(outcome);
        if (outcome.State == ZiverPrintState::DeliveryUnknown) {
            return ZiverPrintProblem::Undelivered(wording);
        }
        // Refused: nothing reached the queue.
        return ZiverPrintProblem::NotSent(wording);
    }

    // The next batch goes when the printer has a fifth of this one still to print.
    void Submitted(std::int32_t end, std::int32_t copies)
    {
        handed_ = end;
        if (request_.Progress) {
            request_.Progress(end);
        }
        const std::chrono::duration<double> time = route_.PrintTime(copies);
        // If the printer is still busy, the new batch is queued behind the old one; if it is idle,
        // printing counts from now. With 100 s batches, one sent at 0 s gives busy until 100 and
        // next at 80; one sent at 80 gives 200 and 180.
        busyUntil_ = std::max(busyUntil_, PrintClock::UtcNow()) + Ticks(time);
        nextBatch_ = busyUntil_ - Ticks(time * 0.2);
    }

    const ZiverPrinterRoute& route_;
    const ZiverPrintCommandsRequest& request_;
    ZiverPrintDispatcher& dispatcher_;
    const std::string runId_;
    // Must stay declared before busyUntil_, which the constructor initialises from it.
    Clock::time_point nextBatch_;
    Clock::time_point busyUntil_;
    std::int32_t handed_ = 0;
};

}

std::string ZiverPrintCommandsRequest::JobId(
    std::string_view prefix, std::string_view runId, std::int64_t first, std::int64_t last)
{
    return std::string(prefix) + "-" + std::string(runId) + "-" + std::to_string(first) + "-" + std::to_string(last);
}

ZiverPrintCommandsResult ZiverPrinterRoute::PrintCommands(
    const ZiverPrintCommandsRequest& request, ZiverPrintDispatcher& dispatcher) const
{
    return CommandFlow(*this, request, dispatcher).Run();
}

std::chrono::duration<double> ZiverPrinterRoute::PrintTime(std::int64_t labels) const
{
    using Orvane::Print::MediaSensing;
    const double gapMm = [this] {
        switch (Profile.Media()) {
        case MediaSensing::Gap:
        case MediaSensing::BlackMark:
            return Profile.GapMm();
        case MediaSensing::PrinterSetting:
            // The printer's own gap is unknown; 3 mm is a common one.
            return 3.0;
        case MediaSensing::Continuous:
            return 0.0;
        }
        return 0.0;
    }();
    // Feed length divided by speed in mm/s. A 60.5 mm label with a 3 mm gap at 5 inches per second
    // takes 63.5 / 127 = 0.5 s, so 500 labels take 250 s. The speed is a divisor and must be above
    // zero.
    return std::chrono::duration<double>(
        (gapMm + Profile.ZiverHeightMm()) * static_cast<double>(labels) / (Profile.SpeedIps() * Orvane::Core::MMPerInch));
}

}
