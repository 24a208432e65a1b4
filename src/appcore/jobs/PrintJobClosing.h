// Ending and resuming an unfinished print job: what it printed settled in the stores, the batch cut
// short counted or asked about, its counter numbers taken again or given back.
#pragma once

#include "appcore/jobs/PrintJobStores.h"
#include "appcore/runs/PrintJob.h"

#include <cstdint>
#include <string>

namespace Tamsel::PrintJobClosing {

inline constexpr const char* CannotContinue
    = "Это задание нельзя продолжить.\nЗакройте задание и напечатайте оставшиеся этикетки заново.";

// Marks the codes of labels [from, to) printed for the job; the labels are remembered for
// reprints whenever their codes are printed for it after the move, moved now or before.
void MarkPrinted(const PrintJob& job, const PrintJobStores& stores, std::int32_t from, std::int32_t to);

// Ends the job for good: the batch under way counts as printed, the later codes go free with the
// remark, the numbers never printed go back while the counters stand where the job left them; the
// job is saved "closed", let go and the folder pruned.
void Close(PrintJob& job, const PrintJobStores& stores);

// A job with marking codes is never continued: its batch under way counts as printed, then it is closed.
void CloseCoded(PrintJob& job, const PrintJobStores& stores);

// Before a job with counters continues: its remaining numbers taken again unless still reserved,
// from the end of the cut batch when the counters stand there, else from the labels sent; false
// when neither is where the counters stand.
bool ReserveAgain(PrintJob& job, const PrintJobStores& stores);

// The answer to the cut batch: `sent` becomes `last` (0 to total), the pair is cleared and the job
// saved; a job with nothing left is "done", saved again and the folder pruned. True when it is done.
bool ResumeFrom(PrintJob& job, const PrintJobStores& stores, std::int32_t last);

}
