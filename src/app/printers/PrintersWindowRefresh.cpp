// The printers window's refresh: the settings, the printer list and queue states on a worker, the
// selection, and the link checks one printer after another; a newer refresh drops an older one.
#include "printers/PrintersWindow.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/printers/PrinterCatalog.h"
#include "appcore/printers/PrinterLink.h"
#include "core/services/TamselError.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/dialogs/DialogWindow.h"

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>

namespace Tamsel {
namespace {

// The printers and their states are gathered in one worker call, so the window receives both or
// neither.
struct Listing {
    std::vector<Orvane::Print::PrinterDescription> Printers;
    PrinterQueueStates States;
};

// Sorts a caught exception by rethrowing it. True means that the settings could not be read and
// defaults may stand in. The pointer must not be null, since rethrowing a null one is undefined.
bool SettingsUnreadable(const std::exception_ptr& failure)
{
    if (ExpectedFailure::Is(failure)) {
        return true;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const InvalidOperationError&) {
        return true;
    } catch (const JsonParseError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Each question on a worker, made outside the coroutines: g++ 12 mishandles lambda captures made
// inside one.
QFuture<Listing> Listed()
{
    // Braced initialisation evaluates from left to right, so the list is fetched before the
    // states. An exception in either reaches the coroutine that awaits the future.
    return OnWorker([] { return Listing {PrinterCatalog::List(), PrinterCatalog::States()}; });
}

QFuture<PrinterQueueStates> QueueStates()
{
    return OnWorker([] { return PrinterCatalog::States(); });
}

QFuture<PrinterLinkResult> Checked(
    Orvane::Print::PrinterDescription printer, std::optional<PrinterQueueState> state, bool probeNetwork)
{
    // The lambda owns its printer and state, so the worker never reads the window's members while
    // the UI thread changes them.
    return OnWorker([printer = std::move(printer), state = std::move(state), probeNetwork] {
        return PrinterLink::Check(printer, state, probeNetwork);
    });
}

std::optional<PrinterQueueState> StateOf(const PrinterQueueStates& states, const std::string& queue)
{
    const auto found = states.find(queue);
    return found == states.end() ? std::nullopt : std::optional(found->second);
}

}

// Loads settings_, or falls back to defaults and sets the notice. A successful read does not clear
// an earlier notice; the form's callbacks do that.
void PrintersWindow::ReadSettings()
{
    try {
        settings_ = store_.Read();
    } catch (...) {
        if (!SettingsUnreadable(std::current_exception())) {
            // Other exceptions go on to the caller, with settings_ as it was before the read.
            throw;
        }
        settings_ = PrinterSettings();
        damagedNotice_ = "Настройки принтеров повреждены. Задайте и сохраните их заново";
    }
}

// Tells a waiting refresh whether its results still count. If refresh 3 is waiting when refresh 4
// starts, generation_ is 4 and number 3 stops. A hidden window stops it too, so the window must be
// visible by the time the listing returns.
bool PrintersWindow::Current(std::uint64_t generation) const
{
    return generation == generation_ && window_->isVisible();
}

QCoro::Task<> PrintersWindow::Refresh()
{
    const std::uint64_t generation = ++generation_;
    ReadSettings();
    // Results of earlier checks must not appear beside a new listing, so each row starts
    // unchecked.
    links_.clear();
    loading_ = true;
    listingFailed_ = false;
    // What an earlier listing found shows at once, while the spooler is asked again.
    if (auto earlier = PrinterCatalog::LastList()) {
        printers_ = std::move(*earlier);
        queueStates_ = PrinterCatalog::LastStates().value_or(PrinterQueueStates {});
    }
    // The selection must be settled first, since the rows mark it and the detail pane is built
    // from it.
    ChooseSelection();
    FillRows();
    FillDetail();

    QPointer<PrintersWindow> alive(this);
    std::optional<Listing> listing;
    try {
        listing = co_await Listed();
    } catch (const std::exception&) {
        // The spooler did not answer: a failed listing, shown by the failure panel when nothing is listed.
    }
    // alive is tested first, because Current reads members that no longer exist once the window is
    // gone. The same test follows each later wait.
    if (!alive || !Current(generation)) {
        co_return;
    }
    loading_ = false;
    // The failure panel appears only when there is nothing to show. If an earlier listing filled
    // printers_, those rows stay and their links are still checked.
    if (!listing && printers_.empty()) {
        listingFailed_ = true;
        FillRows();
        co_return;
    }
    if (listing) {
        printers_ = std::move(listing->Printers);
        queueStates_ = std::move(listing->States);
    }
    ChooseSelection();
    FillRows();
    FillDetail();

    // This platform gathers no USB inventory, so the checks go straight to the queue states.
    const std::vector<Orvane::Print::PrinterDescription> printers = printers_;
    // The loop runs over a copy because another refresh may replace printers_ during a wait, which
    // would invalidate the iteration.
    for (const Orvane::Print::PrinterDescription& printer : printers) {
        if (!alive || !Current(generation)) {
            co_return;
        }
        // Read afresh for each printer, so states that CheckLink fetched in the meantime are used.
        const std::optional<PrinterQueueState> state = StateOf(queueStates_, printer.Queue());
        PrinterLinkResult result = co_await Checked(printer, state, false);
        if (!alive || !Current(generation)) {
            co_return;
        }
        links_[printer.Queue()] = std::move(result);
        FillRows();
        if (selection_ == printer.Queue()) {
            // Only the link display is updated. FillDetail here would discard the form's unsaved
            // input whenever a check finished.
            ShowLink();
        }
    }
}

// Checks a single printer on demand, with fresh queue states and the network probe that Refresh
// leaves out. It takes the printer by value, as the caller's copy need not last through the waits.
QCoro::Task<> PrintersWindow::CheckLink(Orvane::Print::PrinterDescription printer)
{
    QPointer<PrintersWindow> alive(this);
    const std::string queue = printer.Queue();
    // Dropping the old result first makes the row and header show the printer as unchecked while
    // the new check runs.
    links_.erase(queue);
    FillRows();
    if (selection_ == queue) {
        ShowLink();
    }
    PrinterQueueStates states = co_await QueueStates();
    if (!alive) {
        co_return;
    }
    queueStates_ = std::move(states);
    const std::optional<PrinterQueueState> state = StateOf(queueStates_, queue);
    PrinterLinkResult result = co_await Checked(printer, state, true);
    if (!alive) {
        co_return;
    }
    links_[queue] = std::move(result);
    FillRows();
    // Tested again because the operator may have selected another printer during the waits.
    if (selection_ == queue) {
        ShowLink();
    }
}

// Keeps the selection while its queue is still listed. Otherwise it takes the first match in this
// order: the chosen label printer, a printer with a saved profile, the system default, the first
// in the list. If the selected queue vanished and no label printer is set, a printer with a
// profile wins over the default one.
void PrintersWindow::ChooseSelection()
{
    auto first = [this](auto&& test) -> std::optional<std::string> {
        const auto found = std::find_if(printers_.begin(), printers_.end(), test);
        return found == printers_.end() ? std::nullopt : std::optional(found->Queue());
    };
    if (selection_ && first([this](const auto& printer) { return printer.Queue() == *selection_; })) {
        return;
    }
    const std::optional<std::string>& ziverPrinter = settings_.ZiverPrinter();
    std::optional<std::string> chosen
        = first([&](const auto& printer) { return ziverPrinter && printer.Queue() == *ziverPrinter; });
    if (!chosen) {
        chosen = first([this](const auto& printer) { return settings_.Profiles().contains(printer.Queue()); });
    }
    if (!chosen) {
        chosen = first([](const auto& printer) { return printer.IsDefault(); });
    }
    if (!chosen) {
        // This test accepts anything, so the selection ends up empty only when printers_ is empty.
        chosen = first([](const auto&) { return true; });
    }
    selection_ = chosen;
}

// The pointer leads into printers_ and is valid only until that vector is replaced, so a coroutine
// has to copy the printer before it waits.
const Orvane::Print::PrinterDescription* PrintersWindow::Selected() const
{
    for (const Orvane::Print::PrinterDescription& printer : printers_) {
        if (selection_ == printer.Queue()) {
            return &printer;
        }
    }
    return nullptr;
}

// An empty result means that this queue has not been checked yet or is being checked again.
std::optional<PrinterLinkResult> PrintersWindow::LinkOf(const std::string& queue) const
{
    const auto found = links_.find(queue);
    return found == links_.end() ? std::nullopt : std::optional(found->second);
}

}
