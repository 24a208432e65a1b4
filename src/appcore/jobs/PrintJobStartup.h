// What the start settles of print jobs before it offers any: the marking-code store's retention,
// the unfinished jobs no other copy holds, interrupted file exports, and the codes of jobs nobody
// runs any more.
#pragma once

#include "appcore/jobs/PrintJobStores.h"
#include "appcore/runs/PrintJob.h"

#include <string>
#include <vector>

namespace Tamsel::PrintJobStartup {

struct Found {
    // Newest first.
    std::vector<PrintJob> Jobs;
    // One text per job file that could not be read, or one for the folder itself.
    std::vector<std::string> Problems;
};

// Retention runs, the jobs are loaded and, when every file was read, the folder is pruned. A folder
// that cannot be read gives no jobs and its one problem.
Found Load(const PrintJobStores& stores);

// How many problem texts the message lists.
inline constexpr std::size_t ListedProblems = 5;
// The message of `count` job files that could not be read in the folder (its full path).
std::string ProblemsText(std::size_t count, const std::string& folder);

// Open file exports recovered and those handed back finished as used; true when a recovery failed
// and must be tried again before the codes window opens.
bool RecoverExports(const PrintJobStores& stores);

// Codes reserved for a job that is neither among `alive` nor held by another copy become printed
// (an attempt's later codes free). Only after every job file was read.
void SettleOrphans(const PrintJobStores& stores, const std::vector<PrintJob>& alive);

}
