// The jobs of a CUPS queue that carry an identity, read with Get-Jobs, and the job attribute that
// carries it.
#pragma once

#include "platform/spooler/CupsConnection.h"
#include "platform/spooler/SpoolerJob.h"

#include <string>
#include <vector>

namespace Orvane::Platform {

// A job attribute of our own, given in Create-Job. cupsd keeps every job attribute of Create-Job with
// the job from its start (in the job's control file too) and reports it to Get-Jobs in every state,
// cancelled and aborted included. The job name is not ours to change, and document-name (reported as
// document-name-supplied) comes too late: cupsd records it only once a whole Send-Document arrived,
// so a job whose creator died before or while sending would carry none. job-account-id would be kept
// as well, but accounting systems would take our ids for accounts.
inline constexpr const char* JobIdentityAttribute = "orvane-job-identity";

// Fails with "принтер не открылся" and the call's status when the server refuses or does not answer.
std::vector<SpoolerJob> ReadJobs(CupsConnection& connection, const std::string& queue, const std::string& identity);

}
