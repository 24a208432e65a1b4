// The jobs of a CUPS queue that carry an identity: Get-Jobs of every job of the queue, page by page,
// each job's state read as cupsd 2.4 reports it.
#include "platform/spooler/CupsJobs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace Orvane::Platform {

namespace {

constexpr std::array<const char*, 6> JobAttributes {
    "job-id", "job-state", "job-state-reasons", "number-of-documents", "time-at-processing", JobIdentityAttribute};

// cupsd's default MaxJobs, so that one page holds its whole history unless that was raised.
constexpr int PageSize = 500;

// One job group of the answer, as far as it was read.
struct Listed {
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    bool incoming = false;
    int documents = 0;
    bool reachedProcessing = false;
    std::string identity;
};

SpoolerJobState StateOf(ipp_jstate_t state)
{
    switch (state) {
    case IPP_JSTATE_HELD:
        return SpoolerJobState::Held;
    case IPP_JSTATE_PROCESSING:
        return SpoolerJobState::Processing;
    case IPP_JSTATE_STOPPED:
        return SpoolerJobState::Stopped;
    case IPP_JSTATE_CANCELED:
        return SpoolerJobState::Cancelled;
    case IPP_JSTATE_ABORTED:
        return SpoolerJobState::Aborted;
    case IPP_JSTATE_COMPLETED:
        return SpoolerJobState::Completed;
    default:
        return SpoolerJobState::Pending;
    }
}

bool HasValue(ipp_attribute_t* attribute, const char* value)
{
    for (int i = 0; i < ippGetCount(attribute); ++i) {
        const char* text = ippGetString(attribute, i, nullptr);
        if (text != nullptr && std::strcmp(text, value) == 0) {
            return true;
        }
    }
    return false;
}

void Read(Listed& job, ipp_attribute_t* attribute)
{
    const std::string_view name = ippGetName(attribute);
    if (name == "job-id") {
        job.id = ippGetInteger(attribute, 0);
    } else if (name == "job-state") {
        job.state = static_cast<ipp_jstate_t>(ippGetInteger(attribute, 0));
    } else if (name == "job-state-reasons") {
        job.incoming = HasValue(attribute, "job-incoming");
    } else if (name == "number-of-documents") {
        job.documents = ippGetInteger(attribute, 0);
    } else if (name == "time-at-processing") {
        // no-value until the job first goes to its device.
        job.reachedProcessing = ippGetValueTag(attribute) == IPP_TAG_INTEGER;
    } else if (name == JobIdentityAttribute) {
        const char* identity = ippGetString(attribute, 0, nullptr);
        job.identity = identity != nullptr ? identity : "";
    }
}

// cupsd holds a job that was not said to be complete (Create-Job, a Send-Document that is not the
// last) in pending-held with the reason job-incoming, and closes it itself once
// MultipleOperationTimeout passes: printing it when it has a document, aborting it when not.
// Close-Job makes the job pending but leaves the reason as it was, so job-incoming alone means
// nothing; and a cupsd that restarted forgets the reason, but a job without a document was never
// handed over in any case (its Send-Document counts only once it arrived whole).
bool Closed(const Listed& job)
{
    return job.documents > 0 && !(job.state == IPP_JSTATE_HELD && job.incoming);
}

// The job groups of a Get-Jobs answer, in its order.
std::vector<Listed> JobsIn(ipp_t* response)
{
    std::vector<Listed> jobs;
    std::optional<Listed> current;
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute != nullptr;
         attribute = ippNextAttribute(response)) {
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB || ippGetName(attribute) == nullptr) {
            if (current) {
                jobs.push_back(std::move(*current));
                current.reset();
            }
            continue;
        }
        if (!current) {
            current.emplace();
        }
        Read(*current, attribute);
    }
    if (current) {
        jobs.push_back(std::move(*current));
    }
    return jobs;
}

}

std::vector<SpoolerJob> ReadJobs(CupsConnection& connection, const std::string& queue, const std::string& identity)
{
    std::vector<SpoolerJob> found;
    // cupsd lists a queue's jobs by ascending id from first-job-id on.
    int firstId = 1;
    for (;;) {
        IppMessage request = CupsConnection::Request(IPP_OP_GET_JOBS, queue);
        ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
        ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id", firstId);
        ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", PageSize);
        ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
            static_cast<int>(JobAttributes.size()), nullptr, JobAttributes.data());
        const IppMessage response = connection.Send(std::move(request), "/");
        if (!response || !CupsConnection::Succeeded(cupsLastError())) {
            throw SpoolerError(SpoolerError::PrinterNotOpened, CupsConnection::LastStatus());
        }
        const std::vector<Listed> page = JobsIn(response.get());
        int lastId = 0;
        for (const Listed& job : page) {
            lastId = std::max(lastId, job.id);
            if (job.identity == identity) {
                found.push_back(SpoolerJob {job.id, Closed(job), StateOf(job.state), job.reachedProcessing});
            }
        }
        // A short page is the last; one that does not move on (a server ignoring first-job-id) too.
        if (page.size() < static_cast<std::size_t>(PageSize) || lastId < firstId) {
            return found;
        }
        firstId = lastId + 1;
    }
}

}
