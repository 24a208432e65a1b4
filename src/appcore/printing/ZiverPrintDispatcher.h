// The only way raw printer bytes reach a queue: approval check, one use per job id, submission, journal.
#pragma once

#include "appcore/printing/PrintJournal.h"
#include "appcore/printing/ZiverPrintApproval.h"
#include "appcore/printing/ZiverPrintJob.h"
#include "appcore/printing/ZiverPrintOutcome.h"
#include "appcore/printing/ZiverPrinterBinding.h"
#include "appcore/printing/ZiverPrinterTransport.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace Tamsel {

// One per print run or test label. Dispatch may be called from several threads.
class ZiverPrintDispatcher {
public:
    // The transport is required (std::invalid_argument "transport"); without a journal outcomes
    // are not journalled.
    ZiverPrintDispatcher(std::shared_ptr<ZiverPrinterTransport> transport, std::optional<PrintJournal> journal);

    // PRINTER_BINDING or PRINTER_PROFILE when the binding or the job's profile is not valid
    // (nothing sent, nothing journalled). Otherwise the outcome, journalled: Refused when the
    // approval is missing, does not match exactly or was already used; Submitted or
    // DeliveryUnknown after the transport was called. The job id is spent before the submission,
    // whatever its outcome.
    ZiverPrintOutcome Dispatch(const ZiverPrintJob& job, const ZiverPrinterBinding& binding,
        const std::optional<ZiverPrintApproval>& approval);

private:
    ZiverPrintOutcome Decide(const ZiverPrintJob& job, const ZiverPrinterBinding& binding,
        const std::optional<ZiverPrintApproval>& approval);
    // False when the id was already used.
    bool Spend(const std::string& jobId);
    ZiverPrintOutcome Submit(const ZiverPrintJob& job, const ZiverPrinterBinding& binding);
    ZiverPrintOutcome Journalled(
        const ZiverPrintJob& job, const ZiverPrinterBinding& binding, const ZiverPrintOutcome& outcome) const;

    std::shared_ptr<ZiverPrinterTransport> transport_;
    std::optional<PrintJournal> journal_;
    std::mutex usedLock_;
    std::set<std::string> usedJobIds_;
};

}
