// The auto-print loop of the running copy.
#include "output/AutomationTimer.h"

#include "appcore/autoprint/AutoPrintFile.h"
#include "appcore/autoprint/AutoPrintSettingsLine.h"
#include "appcore/autoprint/WatchedFolder.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "appcore/route/CatalogPrinters.h"
#include "appcore/targets/PrintAdapters.h"
#include "appcore/work/ProgramWorkers.h"
#include "documents/paths/Paths.h"
#include "localization/R.h"
#include "printqueue/DirectPrintProgress.h"

#include <QCoreApplication>

#include <atomic>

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
    return AutoPrintSettingsLine::PrinterTitle(PrintAdapters::Targets(), queue);
}

}

// What a tick's worker shares with the loop; it may outlive the loop while a tick ends.
struct AutomationTimer::Shared {
    explicit Shared(std::shared_ptr<AutoStatusLine> statusLine) : line(std::move(statusLine)) {}

    AutoPrintPrinting printing = ProgramPrinting();
    AutomationRequests::PrintFile print = [this](const std::string& label, const std::string& data,
                                              const std::string& printer, std::int32_t copies,
                                              const std::optional<std::string>& jobId) {
        return AutoPrintFile::Print(printing, label, data, printer, copies, jobId);
    };
    std::shared_ptr<AutoStatusLine> line;
    WatchedFolder folder {print, &PrinterTitle, [] { return PrintClock::Now(); }, line};
    std::atomic<bool> busy = false;

    // Requests first: a script waiting on the verb is not held up by the folder's files.
    void Run()
    {
        try {
            AutomationRequests::Serve(print);
            folder.Pass();
        } catch (const std::exception& problem) {
            // A held job lock or a damaged job record ends this tick only; later ticks run as usual.
            line->Show(AutoPrintStatus {R::Error(problem), true});
        }
    }
};

AutomationTimer::AutomationTimer() : refresh_(std::make_shared<Refresh>())
{
    // A change on the worker reaches an open settings block on the UI thread, while the loop lives.
    const std::weak_ptr<Refresh> refresh = refresh_;
    shared_ = std::make_shared<Shared>(std::make_shared<AutoStatusLine>([refresh] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [refresh] {
                if (const std::shared_ptr<Refresh> shown = refresh.lock(); shown && shown->Run) {
                    shown->Run();
                }
            },
            Qt::QueuedConnection);
    }));
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &AutomationTimer::Tick);
}

AutomationTimer::~AutomationTimer() = default;

void AutomationTimer::StartAutomation()
{
    if (!timer_.isActive()) {
        timer_.start();
    }
}

AutoPrintStatus AutomationTimer::Status() const { return shared_->line->Current(); }

void AutomationTimer::ShowStatus(AutoPrintStatus status) { shared_->line->Show(std::move(status)); }

void AutomationTimer::SetSettingsRefresh(std::function<void()> refresh) { refresh_->Run = std::move(refresh); }

std::vector<PrintTarget> AutomationTimer::Targets() const { return PrintAdapters::Targets(); }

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
