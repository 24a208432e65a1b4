// The test label's job and approval: the approval names the job's own id, digest, profile and queue.
#include "appcore/testlabel/PrinterTestJob.h"

#include "appcore/testlabel/PrinterTestZiver.h"
#include "core/text/GuidText.h"

#include <utility>

namespace Tamsel {

namespace {

constexpr std::size_t IdDigits = 12;

}

PrinterTestJob PrinterTestJob::Make(const Orvane::Print::ZiverPrinterProfile& profile, const std::string& queue)
{
    ZiverPrintJob job = ZiverPrintJob::Make(NewId(), profile, 1, PrinterTestZiver::Commands(profile));
    ZiverPrintApproval approval {job.JobId, job.Sha256, profile.Id(), profile.Revision(), queue, job.Copies};
    return {std::move(job), ZiverPrinterBinding {queue}, std::move(approval)};
}

std::string PrinterTestJob::NewId()
{
    return IdPrefix + Orvane::Core::GuidText::NewCompact().substr(0, IdDigits);
}

}
