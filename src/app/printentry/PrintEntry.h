// The one door through which the windows hand a prepared print to a printer: the interactive print
// (the label printer offered first, else the system print dialog) and the send to a target chosen
// in advance, with the status text for the main window.
#pragma once

#include "appcore/plans/SoftwarePrintPlan.h"
#include "appcore/route/ZiverPrinterRoute.h"
#include "appcore/targets/PrintTarget.h"
#include "printentry/PrintEntryWiring.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

class QWidget;

namespace Tamsel {

class Scene;
class UiContext;

// UI thread only; the context, the owner and the functions given must outlive each print.
class PrintEntry {
public:
    // Page i (0-based) of the plan, built on the UI thread; the receiver releases it.
    using PageProvider = PrintAdapters::WindowsPrint::PageProvider;
    // Page i of the plan as a label printer of `dpi` dots an inch prints it, built on the UI thread.
    using LabelPageProvider = std::function<std::unique_ptr<Scene>(std::int32_t index, std::int32_t dpi)>;
    // False once the data the pages are built from has changed since the plan was made.
    using CurrentData = std::function<bool()>;
    // The labels or pages handed to the printer.
    using OnSent = std::function<void(std::int32_t count)>;
    // The page count, once the printer has accepted the job's start.
    using OnStart = std::function<void(std::int32_t pageCount)>;
    // Pages 1 to `count` are about to be sent, called on the UI thread before they leave: a failure
    // stops the send before them.
    using OnAttempt = std::function<void(std::int32_t count)>;
    // Handled: the direct route settled the print (sent, refused or cancelled); labels sent: labels
    // were handed over.
    struct DirectOutcome {
        bool Handled = false;
        bool LabelsSent = false;

        friend bool operator==(const DirectOutcome&, const DirectOutcome&) = default;
    };

    // What on printed receives after a print of a chosen page range: the pages are not counted.
    static constexpr std::int32_t RangePrinted = std::numeric_limits<std::int32_t>::max();

    explicit PrintEntry(UiContext& context, PrintEntryWiring wiring = PrintEntryWiring::Program());

    // The print command: the label printer first when allowed and one fits, else (after explaining
    // why, and asking for a range when there are too many pages to number) the system print dialog.
    // The label printer prints `labelPages` at its dpi when they are given, else `pages`.
    // True when something was printed. Counted in the sends in progress while it runs. Fails with
    // "Пустой план печати", TamselError
    // OPERATION_STAGING_CAP, CancelledError, or "Данные изменились. Повторите действие" when a page
    // is built after the data changed.
    QCoro::Task<bool> Show(QWidget* owner, SoftwarePrintPlan plan, PageProvider pages, std::stop_token cancellation,
        CurrentData current, bool allowDirect, OnSent onPrinted, LabelPageProvider labelPages = {});
    // Printing on a chosen target with no print dialog: a reachability check, then the label jobs or
    // the silent system print, and the status text. True when the print was handed to the printer.
    // Counted in the sends in progress while it runs. `onAttempt` hears of each batch of a label
    // printer before it goes, and of the whole system print before it starts.
    QCoro::Task<bool> Send(QWidget* owner, PrintTarget target, SoftwarePrintPlan plan, PageProvider pages,
        CurrentData current, std::stop_token cancellation, OnStart onStart, OnSent onSent, OnAttempt onAttempt = {});
    // The direct route of Show: the label printer's choice and run, of `labelPages` at the printer's
    // dpi when they are given, else of `pages`.
    QCoro::Task<DirectOutcome> DirectLabels(QWidget* owner, SoftwarePrintPlan plan, PageProvider pages,
        std::stop_token cancellation, OnSent onSent, LabelPageProvider labelPages = {});
    // Whether printing through the system dialog may go ahead when no label printer takes the labels:
    // asked only when there is a reason to tell ("ziver-print-system").
    QCoro::Task<bool> AcceptSystemRoute(QWidget* owner, std::vector<ZiverSize> sizes);
    // The printers window over the owner, on the wiring's settings and journal; an open one is
    // brought forward instead. Completes when the window closed (or at once when it was open).
    QCoro::Task<> OpenPrinters(QWidget* owner);

private:
    struct SendHooks {
        OnStart Start;
        OnSent Sent;
        OnAttempt Attempt;
    };
    QCoro::Task<bool> SendNow(QWidget* owner, PrintTarget target, SoftwarePrintPlan plan, PageProvider pages,
        CurrentData current, std::stop_token cancellation, SendHooks hooks);
    QCoro::Task<bool> SendDirect(QWidget* owner, const PrintTarget& target, const SoftwarePrintPlan& plan,
        const PageProvider& pages, std::stop_token cancellation, const SendHooks& hooks);
    QCoro::Task<bool> SendSystem(QWidget* owner, const PrintTarget& target, const SoftwarePrintPlan& plan,
        const PageProvider& pages, std::stop_token cancellation, const SendHooks& hooks);

    UiContext& context_;
    // Shared with the workers of a print, which may outlive an entry whose window has gone.
    std::shared_ptr<const PrintEntryWiring> wiring_;
};

}
