// Unfinished print jobs from the window's side: once the home window opens, what the start settles
// of them and the offer of each in turn (continue, later, close), the question about a batch cut
// short and its last whole label, and the run that continues a job on its label printer.
#pragma once

#include "appcore/runs/PrintJob.h"
#include "appcore/route/ZiverPrinterRoute.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Tamsel {

class ProgramJobStores;
class UiContext;
struct PrintJobStores;

// UI thread only; the context and the windows outlive the part.
class PrintJobOffers {
public:
    // What the part needs of the main window.
    struct Shell {
        QWidget* Window = nullptr;
        // The folder of the profile's stores, those the window's outputs use.
        std::string ProfileFolder;
        // The home window while it is open and shown, else none.
        std::function<QWidget*()> Home;
        // While the recovery of documents is offered or a long operation runs, the offers wait.
        std::function<bool()> Waiting;
        // Runs the step under the window's error dialog.
        std::function<QCoro::Task<>(std::function<QCoro::Task<>()> step)> Execute;
        // Redraws what shows counter values.
        std::function<void()> RefreshCounters;
        // The label-printer route for a label size, or none.
        std::function<std::optional<ZiverPrinterRoute>(double widthMm, double heightMm)> FindRoute;
    };

    PrintJobOffers(UiContext& context, Shell shell);
    ~PrintJobOffers();

    // Once per window: queued behind the pending input, then the start's settlement and the offers.
    void Begin();
    // The owner of the offers' dialogs.
    QWidget* OfferOwner() const;
    // Open file exports recovered; true while one failed, for the codes window to try first again.
    bool RecoverExports();
    bool ExportsInterrupted() const noexcept { return exportsInterrupted_; }
    // The start's settlement and its offers have ended.
    bool Ended() const noexcept { return ended_; }

    // The offer of one unfinished job, opened by `lead` (a stop's explanation, or empty).
    QCoro::Task<> Offer(PrintJob job, std::string lead);
    // Which label of the cut batch first..last was the last whole one; none when not answered.
    QCoro::Task<std::optional<std::int32_t>> LastPrinted(const PrintJob& job, std::int32_t first, std::int32_t last);
    // Sends the labels not yet printed, keeping the job file current around every batch; a stop
    // is offered again at once, a lost printer closes the job.
    QCoro::Task<> Run(PrintJob job, ZiverPrinterRoute route);

private:
    QCoro::Task<> WaitThenStart();
    QCoro::Task<> Start();
    QCoro::Task<bool> ResolveFlight(PrintJob& job);

    UiContext& context_;
    Shell shell_;
    std::unique_ptr<ProgramJobStores> stores_;
    bool started_ = false;
    bool exportsInterrupted_ = false;
    bool ended_ = false;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
