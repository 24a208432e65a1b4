// The program's view of the operating system's print spooler: its queues, its default queue, raw jobs
// that hand finished printer command bytes to a queue unchanged, and jobs of documents of other formats.
#pragma once

#include "platform/spooler/SpoolerError.h"
#include "platform/spooler/SpoolerJob.h"
#include "platform/spooler/SpoolerPageDevice.h"
#include "platform/spooler/SpoolerQueue.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvane::Platform {

// What deleting a job came to. NoLongerKnown is not a failure: the job was printed, cancelled or
// removed before, so nothing of it is left to delete.
enum class JobDeletion { Deleted, NoLongerKnown, Refused };

struct JobDeletionResult {
    JobDeletion Outcome = JobDeletion::Deleted;
    // The spooler's status when it refused or no longer knew the job.
    SpoolerStatus Status;
};

// One queue opened for jobs; closed when destroyed. Its steps follow the order of a job: StartJob,
// StartPage (a raw document) or StartDocument (a document of another format), Write (any number of
// times), EndPage, EndJob. Each failed step throws SpoolerError with its own text. Not safe for use
// from two threads at once.
class SpoolerPrinter {
public:
    virtual ~SpoolerPrinter() = default;

    const std::string& Queue() const noexcept { return queue_; }

    // The MIME type of documents of printer command bytes, handed to the device unchanged.
    static constexpr const char* RawFormat = "application/vnd.cups-raw";

    // What the queue takes and how it prints; fails with SpoolerError "принтер не открылся" when
    // the spooler does not answer.
    virtual SpoolerPageDevice PageDevice() = 0;

    // The longest identity of a job, in bytes of UTF-8.
    static constexpr std::size_t MaximumIdentity = 255;

    // Starts a job named documentName that the spooler prints `copies` times (at least 1), and
    // returns its id (always above 0). A non-empty identity (at most MaximumIdentity bytes, else
    // std::invalid_argument) is kept by the spooler with the job, so that FindJobs finds it again.
    virtual int StartJob(const std::string& documentName, int copies, const std::string& identity) = 0;
    int StartJob(const std::string& documentName, int copies) { return StartJob(documentName, copies, {}); }
    int StartJob(const std::string& documentName) { return StartJob(documentName, 1, {}); }
    // Starts the job's document of printer command bytes.
    void StartPage() { StartDocument(RawFormat); }
    // Starts the job's document of the MIME type (one of PageDevice's Formats); EndPage ends it.
    virtual void StartDocument(const std::string& format) = 0;
    // Hands all the bytes to the spooler, continuing after partial takes; returns once all are taken.
    virtual void Write(std::span<const std::byte> bytes) = 0;
    virtual void EndPage() = 0;
    // Closes the job: the spooler may print it from now on.
    virtual void EndJob() = 0;
    // Abandons the current job's unfinished data transfer, so that the queue can be used again; the
    // job itself is removed with DeleteJob.
    virtual void Abort() = 0;
    // Deletes a job of this queue by its id; never throws for the spooler's answer.
    virtual JobDeletionResult DeleteJob(int jobId) = 0;
    // The queue's jobs started with the identity (not empty), finished ones too as long as the
    // spooler's history keeps them, oldest first; fails with SpoolerError "принтер не открылся" when
    // the spooler does not answer. Not while a document is open.
    virtual std::vector<SpoolerJob> FindJobs(const std::string& identity) = 0;

protected:
    explicit SpoolerPrinter(std::string queue) : queue_(std::move(queue)) {}

private:
    std::string queue_;
};

class PrintSpooler {
public:
    // At most this many queues are read from the spooler's list, in its order.
    static constexpr std::size_t MaximumQueues = 256;

    virtual ~PrintSpooler() = default;

    // The queues that reach a device, in the spooler's order; empty when the spooler refuses.
    // A queue with no device address or a virtual one is left out.
    virtual std::vector<SpoolerQueue> Queues() = 0;
    // The user's default queue, or empty when there is none or the spooler refuses.
    virtual std::string DefaultName() = 0;
    // Opens the queue for jobs; fails with SpoolerError "принтер не открылся".
    virtual std::unique_ptr<SpoolerPrinter> Open(const std::string& queue) = 0;

    // Whether a device address names no real printer: the Windows spoolers' own ports, OneNote's
    // port in any letter case, and the PDF writer of CUPS.
    static bool Virtual(std::string_view device);
};

}
