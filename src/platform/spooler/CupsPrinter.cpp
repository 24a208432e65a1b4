// A CUPS queue opened for jobs: its page device, Create-Job, one Send-Document of a format, Close-Job,
// Cancel-Job, and the jobs of an identity.
#include "platform/spooler/CupsPrinter.h"

#include "platform/spooler/CupsJobs.h"
#include "platform/spooler/CupsPageDevice.h"

#include <stdexcept>
#include <utility>

namespace Orvane::Platform {

namespace {

[[noreturn]] void Fail(const char* stepText)
{
    throw SpoolerError(stepText, CupsConnection::LastStatus());
}

// Where an IPP request about jobs goes.
constexpr const char* JobsResource = "/jobs/";

}

CupsPrinter::CupsPrinter(std::string queue, CupsConnection connection)
    : SpoolerPrinter(std::move(queue)), connection_(std::move(connection))
{
}

std::unique_ptr<CupsPrinter> CupsPrinter::Open(const std::string& queue)
{
    std::optional<CupsConnection> connection = CupsConnection::Open();
    if (!connection) {
        Fail(SpoolerError::PrinterNotOpened);
    }
    IppMessage request = CupsConnection::Request(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    const IppMessage response = connection->Send(std::move(request), "/");
    if (!response || !CupsConnection::Succeeded(cupsLastError())) {
        Fail(SpoolerError::PrinterNotOpened);
    }
    return std::unique_ptr<CupsPrinter>(new CupsPrinter(queue, std::move(*connection)));
}

SpoolerPageDevice CupsPrinter::PageDevice()
{
    return ReadPageDevice(connection_, Queue());
}

int CupsPrinter::StartJob(const std::string& documentName, int copies, const std::string& identity)
{
    if (copies < 1) {
        throw std::invalid_argument("a job prints at least one copy");
    }
    // An IPP name holds at most 255 bytes.
    if (identity.size() > MaximumIdentity) {
        throw std::invalid_argument("a job's identity is longer than 255 bytes");
    }
    // Create-Job sent as it is: cupsCreateJob would first look the queue up on the client side and,
    // for a queue removed meanwhile, report an internal error in place of the server's answer.
    IppMessage request = CupsConnection::Request(IPP_OP_CREATE_JOB, Queue());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, documentName.c_str());
    // One copy is every queue's default; a raw job's request stays as it always was.
    if (copies > 1) {
        ippAddInteger(request.get(), IPP_TAG_JOB, IPP_TAG_INTEGER, "copies", copies);
    }
    if (!identity.empty()) {
        ippAddString(request.get(), IPP_TAG_JOB, IPP_TAG_NAME, JobIdentityAttribute, nullptr, identity.c_str());
    }
    const IppMessage response = connection_.Send(std::move(request), "/");
    ipp_attribute_t* jobId = response ? ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
    if (!CupsConnection::Succeeded(cupsLastError()) || jobId == nullptr || ippGetInteger(jobId, 0) <= 0) {
        Fail(SpoolerError::JobNotStarted);
    }
    jobId_ = ippGetInteger(jobId, 0);
    documentName_ = documentName;
    return jobId_;
}

void CupsPrinter::StartDocument(const std::string& format)
{
    // Not the last document: the job is closed on its own by EndJob.
    const http_status_t status =
        cupsStartDocument(connection_.Http(), Queue().c_str(), jobId_, documentName_.c_str(), format.c_str(), 0);
    if (status != HTTP_STATUS_CONTINUE) {
        Fail(SpoolerError::PageNotStarted);
    }
    sending_ = true;
}

void CupsPrinter::Write(std::span<const std::byte> bytes)
{
    // cupsWriteRequestData continues partial writes itself until the whole span is taken, or fails.
    if (bytes.empty()) {
        return;
    }
    const http_status_t status =
        cupsWriteRequestData(connection_.Http(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (status != HTTP_STATUS_CONTINUE) {
        Fail(SpoolerError::DataNotAccepted);
    }
}

void CupsPrinter::EndPage()
{
    sending_ = false;
    if (!CupsConnection::Succeeded(cupsFinishDocument(connection_.Http(), Queue().c_str()))) {
        Fail(SpoolerError::PageNotFinished);
    }
}

void CupsPrinter::EndJob()
{
    IppMessage request = CupsConnection::Request(IPP_OP_CLOSE_JOB, Queue());
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
    const IppMessage response = connection_.Send(std::move(request), JobsResource);
    if (!response || !CupsConnection::Succeeded(cupsLastError())) {
        Fail(SpoolerError::JobNotFinished);
    }
}

void CupsPrinter::Abort()
{
    // A half-sent document leaves the connection mid-request; only a new connection is usable.
    if (sending_) {
        sending_ = false;
        connection_.Reconnect();
    }
}

JobDeletionResult CupsPrinter::DeleteJob(int jobId)
{
    const ipp_status_t status = cupsCancelJob2(connection_.Http(), Queue().c_str(), jobId, 0);
    if (CupsConnection::Succeeded(status)) {
        return {JobDeletion::Deleted, {}};
    }
    // CUPS answers "not found" for ids it has forgotten and "not possible" for jobs already
    // completed, cancelled or aborted.
    const bool gone = status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_ERROR_NOT_POSSIBLE;
    return {gone ? JobDeletion::NoLongerKnown : JobDeletion::Refused, CupsConnection::LastStatus()};
}

std::vector<SpoolerJob> CupsPrinter::FindJobs(const std::string& identity)
{
    if (identity.empty()) {
        throw std::invalid_argument("jobs are found by a non-empty identity");
    }
    return ReadJobs(connection_, Queue(), identity);
}

}
