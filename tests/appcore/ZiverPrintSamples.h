// Valid jobs, bindings and approvals for the dispatcher and journal tests.
#pragma once

#include "appcore/printing/ZiverPrintApproval.h"
#include "appcore/printing/ZiverPrintJob.h"
#include "appcore/printing/ZiverPrinterBinding.h"
#include "print/ZiverPrinterProfile.h"

#include <string>
#include <vector>

namespace ZiverPrintSamples {

// Builds print values that agree with each other: Job wraps fixed TSPL text with the default
// Profile, and ApprovalFor copies what it needs from the job and binding it is given. Another
// revision gives a profile that differs in that number alone.
inline Orvane::Print::ZiverPrinterProfile Profile(int revision = 3)
{
    Orvane::Print::ZiverPrinterProfile::Fields fields;
    fields.Id = "xp-365b";
    fields.Revision = revision;
    fields.Language = Orvane::Print::PrinterLanguage::Tspl;
    fields.Dpi = 203;
    fields.ZiverWidthMm = 58;
    fields.ZiverHeightMm = 40;
    fields.Media = Orvane::Print::MediaSensing::Gap;
    fields.GapMm = 2;
    return Orvane::Print::ZiverPrinterProfile(fields);
}

inline Tamsel::ZiverPrintJob Job(const std::string& jobId = "run-0123456789ab-1-5", int copies = 5)
{
    // The bytes are fixed, so a caller passing other copies changes only the count handed to Make;
    // the text still says PRINT 1,5.
    const std::string commands = "SIZE 58 mm,40 mm\r\nCLS\r\nPRINT 1,5\r\n";
    return Tamsel::ZiverPrintJob::Make(
        jobId, Profile(), copies, std::vector<unsigned char>(commands.begin(), commands.end()));
}

inline Tamsel::ZiverPrinterBinding Binding()
{
    return Tamsel::ZiverPrinterBinding {"Xprinter XP-365B"};
}

// The approval that names exactly this job on this queue.
inline Tamsel::ZiverPrintApproval ApprovalFor(
    const Tamsel::ZiverPrintJob& job, const Tamsel::ZiverPrinterBinding& binding)
{
    // Values go in by position, so this order has to follow the approval's own.
    return Tamsel::ZiverPrintApproval {
        job.JobId, job.Sha256, job.Profile.Id(), job.Profile.Revision(), binding.Queue, job.Copies};
}

}
