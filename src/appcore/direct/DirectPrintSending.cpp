// One direct run on the worker: gate, command flow, gate release, tally, withdrawal.
#include "appcore/direct/DirectPrintSending.h"

#include "appcore/printing/ZiverPrinterTransports.h"
#include "appcore/work/ProgramWorkers.h"
#include "appcore/work/WorkRefusedError.h"
#include "rendering/pdf/CancelledError.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace Tamsel {

namespace {

// Sleeps until the time has passed or a stop is requested, whichever comes first.
void SleepUnlessStopped(std::stop_token stop, std::chrono::system_clock::duration duration)
{
    std::mutex lock;
    std::condition_variable_any never;
    std::unique_lock guard(lock);
    // The predicate is constantly false, so a spurious wake-up goes back to waiting; only the
    // timeout or the stop token ends the wait. Nothing ever notifies this condition variable.
    never.wait_for(guard, stop, duration, [] { return false; });
}

// Arranges the gate's release when the flow ends, however it ends.
class GateHolder {
public:
    GateHolder(std::shared_ptr<DirectPrintGate> gate, std::string queue)
        : gate_(std::move(gate)), queue_(std::move(queue))
    {
    }
    GateHolder(const GateHolder&) = delete;
    GateHolder& operator=(const GateHolder&) = delete;
    // Runs on a normal end and while an exception unwinds. The lingering submission is asked for
    // only now, because only the finished flow can have left one behind.
    ~GateHolder() { DirectPrintSending::ReleaseAfter(ZiverPrinterTransports::TakeLingering(queue_), gate_); }

private:
    std::shared_ptr<DirectPrintGate> gate_;
    std::string queue_;
};

}

DirectPrintSent DirectPrintSending::Send(DirectPrintRequest request)
{
    if (!request.Transport) {
        throw std::invalid_argument("transport");
    }
    if (!request.Catalog) {
        throw std::invalid_argument("catalog");
    }
    const ZiverPrinterRoute& route = request.Route;
    ZiverPrintDispatcher dispatcher(request.Transport, request.Journal);

    auto gate = DirectPrintGate::For(route.Queue);
    // Copied out first: the gate wait and the default sleep both use the same stop as the flow.
    const std::stop_token stop = request.Commands.Stop;
    // Must come before the GateHolder is made: a run stopped while waiting does not hold the gate
    // and so must not release it.
    if (!gate->Take(stop)) {
        throw CancelledError();
    }

    ZiverPrintCommandsRequest& commands = request.Commands;
    // A sleep given by the caller is kept, and then heeding the stop is up to that sleep.
    if (!commands.Sleep) {
        commands.Sleep = [stop](std::chrono::system_clock::duration duration) { SleepUnlessStopped(stop, duration); };
    }
    // `route` is captured by reference into `request`, which lives until Send returns; the
    // commands must not be used beyond that.
    commands.LinkCheck = [&route, catalog = request.Catalog] { return route.LinkProblem(*catalog); };
    // Two counts are reported from the same number. With Tally->Sent 500, Offset 100 and 20
    // handed, the tally's listener gets 520 and the caller's progress gets 120.
    commands.Progress = [tally = request.Tally, progress = request.Progress, offset = commands.Offset](
                            std::int32_t handed) {
        if (tally && tally->Listener) {
            tally->Listener(handed + tally->Sent);
        }
        if (progress) {
            progress(handed + offset);
        }
    };

    DirectPrintSent sent;
    {
        // The inner scope ends the holder right after the flow, so the gate's release is done or
        // arranged before the tally and a withdrawal, not after them.
        const GateHolder holder(gate, route.Queue);
        sent.Result = route.PrintCommands(commands, dispatcher);
    }

    // Reached only when the flow returned a result; an exception from it leaves the tally without
    // this run's labels.
    if (request.Tally) {
        request.Tally->Add(sent.Result.Handed, sent.Result.Problem);
    }
    // Other kinds of problem are left in Result for the caller, and no job is withdrawn for them.
    sent.Lost = sent.Result.Problem && sent.Result.Problem->Kind == ZiverPrintProblemKind::PrinterLost;
    if (sent.Lost) {
        sent.NothingLeft = request.Transport->Withdraw(route.Queue);
    }
    // A run that met a problem or handed nothing gets no watch time. The presence of a Batch
    // function tells identical labels (batches of 9999) from distinct ones (batches of 500).
    if (!sent.Result.Problem && sent.Result.Handed > 0) {
        sent.Watch = WatchTime(route, sent.Result.Handed, commands.Batch ? IdenticalBatch : DistinctBatch);
    }
    return sent;
}

std::int32_t DirectPrintSending::LastBatch(std::int32_t handed, std::int32_t batchSize)
{
    if (handed <= 0) {
        return 0;
    }
    // A remainder of 0 means the last batch was full. With batches of 500, 1200 labels give 200,
    // 1000 give 500 and 300 give 300. `batchSize` must not be 0.
    const std::int32_t rest = handed % batchSize;
    return rest != 0 ? rest : std::min(batchSize, handed);
}

void DirectPrintSending::ReleaseAfter(
    const std::optional<PendingSubmission>& pending, std::shared_ptr<DirectPrintGate> gate)
{
    if (!pending) {
        gate->Release();
        return;
    }
    // The wait does not heed the workers' stop: the pending submission is itself work the
    // program's end waits for, so this ends right after it.
    try {
        // The task holds its own copy of the submission and a share of the gate, so both outlive
        // the run that started it. It occupies a worker until the submission finishes.
        ProgramWorkers::Threads().Submit([pending = *pending, gate](std::stop_token) {
            pending.Wait();
            gate->Release();
        });
    } catch (const WorkRefusedError&) {
        // The program is ending and no run will take the queue again.
        gate->Release();
    }
}

std::chrono::system_clock::duration DirectPrintSending::WatchTime(
    const ZiverPrinterRoute& route, std::int32_t handed, std::int32_t batchSize)
{
    // Only the last batch counts: 1200 distinct labels are watched for 1.3 times the print time of
    // 200.
    const auto time = route.PrintTime(LastBatch(handed, batchSize)) * 1.3;
    return std::chrono::round<std::chrono::system_clock::duration>(time);
}

}
