// A numbered print settled whatever its print function does.
#include "mainwindow/output/PrintNumbered.h"

#include "appcore/runs/PrintJobStore.h"
#include "platform/files/LockFile.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <utility>

namespace Tamsel {
namespace {

// What the numbering keeps of a print that ended: `returned` is false when the print failed.
void SettleNumberedPrint(FieldNumbering& numbering, bool returned, std::int32_t largest, const PrintNumbered::Counts& counts)
{
    // With AttemptSettled set, this branch ends in its own return, so the rules further down never
    // settle the same print a second time.
    if (numbering.Options().AttemptSettled) {
        // A print that threw may have sent more than its last progress report said, so after a
        // failure the numbering's own attempted count is taken instead.
        const std::int32_t sent = returned ? largest : numbering.Attempted();
        if (numbering.ExportsMarks()) {
            numbering.FinishAttempt(sent);
        }
        if (counts) {
            // If 3 of 10 labels were sent, counts(3) names what those three used, and Release
            // works from that.
            numbering.Release(counts(sent));
        } else if (sent == 0) {
            numbering.Release();
        }
        return;
    }
    if (returned && largest == 0) {
        numbering.Release();
    } else if (returned && counts && largest < std::numeric_limits<std::int32_t>::max()) {
        // A largest equal to the int32 maximum is not passed to counts; it falls through to
        // Printed.
        numbering.Release(counts(largest));
    } else {
        // Also reached when the print threw before any progress report, so its numbers are still
        // kept as used.
        numbering.Printed();
    }
}

}

QCoro::Task<bool> PrintNumbered::Run(FieldNumbering& numbering, std::string printJobsFolder, PrintFunction print,
    Counts counts, std::function<void(std::int32_t)> attempts, std::function<void()> refresh)
{
    std::optional<Orvane::Platform::LockFile> hold;
    // The hold is taken before Reserve and lives to the end of the coroutine, so it covers the
    // settling too.
    if (numbering.ExportsMarks()) {
        hold.emplace(PrintJobStore(printJobsFolder).HoldPhysical(numbering.JobId()));
    }
    numbering.Reserve();
    numbering.Options().OnAttempt = std::move(attempts);
    // Shared because the callback is moved into the print and may be copied there. Only the
    // maximum is kept: reports of 5 and then 3 leave 5.
    const auto largest = std::make_shared<std::int32_t>(0);
    Progress progress = [largest](std::int32_t sent) { *largest = std::max(*largest, sent); };
    std::exception_ptr failure;
    bool result = false;
    try {
        // Stored before it is awaited: g++ 12 and a std::function called inside co_await.
        QCoro::Task<bool> printing = print(std::move(progress));
        result = co_await std::move(printing);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after both a return and a throw; the failure is rethrown only once the numbers are
    // settled and refreshed.
    if (numbering.Any()) {
        SettleNumberedPrint(numbering, failure == nullptr, *largest, counts);
        if (refresh) {
            refresh();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return result;
}

}
