// A CUPS queue opened for jobs: its page device, Create-Job, one Send-Document of a format, Close-Job,
// Cancel-Job, and the jobs of an identity.
#pragma once

#include "platform/spooler/CupsConnection.h"
#include "platform/spooler/PrintSpooler.h"

namespace Orvane::Platform {

class CupsPrinter : public SpoolerPrinter {
public:
    // Connects to the server and asks it for the queue; fails with "принтер не открылся" when
    // either does not answer or the server does not know the queue.
    static std::unique_ptr<CupsPrinter> Open(const std::string& queue);

    using SpoolerPrinter::StartJob;

    // Not while a document is open: the connection carries one request at a time.
    SpoolerPageDevice PageDevice() override;
    int StartJob(const std::string& documentName, int copies, const std::string& identity) override;
    void StartDocument(const std::string& format) override;
    void Write(std::span<const std::byte> bytes) override;
    void EndPage() override;
    void EndJob() override;
    void Abort() override;
    JobDeletionResult DeleteJob(int jobId) override;
    std::vector<SpoolerJob> FindJobs(const std::string& identity) override;

private:
    CupsPrinter(std::string queue, CupsConnection connection);

    CupsConnection connection_;
    int jobId_ = 0;
    std::string documentName_;
    // Between StartDocument and EndPage a Send-Document request is open on the connection.
    bool sending_ = false;
};

}
