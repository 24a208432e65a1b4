// The auto-print loop of the running copy.
#include "output/AutomationTimer.h"

#include "appcore/autoprint/AutoPrintFile.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "appcore/route/CatalogPrinters.h"
#include "appcore/targets/PrintAdapters.h"
#include "appcore/work/ProgramWorkers.h"
#include "documents/paths/Paths.h"
#include "localization/R.h"
#include "printqueue/DirectPrintProgress.h"

#include <atomic>
#include <mutex>

namespace Tamsel {
namespace {

AutoPrintPrinting ProgramPrinting()
{
    AutoPrintPrinting printing;
    printing.Targets = [] { return PrintAdapters::Targets(); };
    printing.Transport = [] { return ZiverPrinterTransports::Create(); };
    printing.Catalog = std::make_shared<CatalogPrinters>();
    printing.OnUi = &DirectPrintProgress::OnUiThread;
    printing.Journal = PrintJournal::OfProfile();
    printing.SetAsideDamagedSettings = [] {
        return PrinterSettingsStore(Paths::At("runtime/profile/printer-settings.json")).SetAsideDamaged();
    };
    return printing;
}

std::string PrinterTitle(const std::string& queue)
{
    for (const PrintTarget& target : PrintAdapters::Targets()) {
        if (target.Queue() == queue) {
            return target.Printer().DisplayName();
        }
    }
    return queue;
}

}

// What a tick's worker shares with the loop; it may outlive the loop while a tick ends.
struct AutomationTimer::Shared {
    AutoPrintPrinting printing = ProgramPrinting();
    AutomationRequests::PrintFile print = [this](const std::string& label, const std::string& data,
                                              const std::string& printer, std::int32_t copies,
                                              const std::optional<std::string>& jobId) {
        return AutoPrintFile::Print(printing, label, data, printer, copies, jobId);
    };
    WatchedFolder folder {print, &PrinterTitle, [] { return PrintClock::Now(); }};
    std::atomic<bool> busy = false;
    mutable std::mutex statusLock;
    AutoPrintStatus status;

    // Requests first: a script waiting on the verb is not held up by the folder's files.
    void Run()
    {
        try {
            AutomationRequests::Serve(print);
            folder.Pass();
            const std::lock_guard guard(statusLock);
            status = folder.Status();
        } catch (const std::exception& problem) {
            // A held job lock or a damaged job record ends this tick only; later ticks run as usual.
            const std::lock_guard guard(statusLock);
            status = AutoPrintStatus {R::Error(problem), true};
        }
    }
};

AutomationTimer::AutomationTimer() : shared_(std::make_shared<Shared>())
{
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &AutomationTimer::Tick);
}

AutomationTimer::~AutomationTimer() = default;

void AutomationTimer::Start()
{
    if (!timer_.isActive()) {
        timer_.start();
    }
}

AutoPrintStatus AutomationTimer::Status() const
{
    const std::lock_guard guard(shared_->statusLock);
    return shared_->status;
}

void AutomationTimer::Tick()
{
    if (shared_->busy.exchange(true)) {
        return;
    }
    ProgramWorkers::Threads().Start([shared = shared_](std::stop_token) {
        shared->Run();
        shared->busy = false;
    });
}

}
