// Printer descriptions and queue states from the spooler's queue list.
#include "appcore/printers/SpoolerPrinters.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace Tamsel {
namespace {

using Orvane::Platform::QueueState;
using Orvane::Platform::SpoolerQueue;

// CUPS writes the device's report as "offline-report" (or with "-warning", "-error"), some
// backends as "offline".
bool Offline(const SpoolerQueue& queue)
{
    // A prefix match, so "offline", "offline-report" and "offline-error" all count, while a reason
    // with the word further in does not.
    return std::ranges::any_of(
        queue.Reasons, [](const std::string& reason) { return std::string_view(reason).starts_with("offline"); });
}

// CUPS's keyword while a backend that has sent a job waits, connected, for the device to finish it.
bool DeviceConnected(const SpoolerQueue& queue)
{
    // The keyword is compared whole here, not by prefix as in Offline.
    return std::ranges::find(queue.Reasons, std::string_view("cups-waiting-for-job-completed")) != queue.Reasons.end();
}

// Turns empty text into no value, so that a description can tell a driver or paper the spooler did
// not name from a real one.
std::optional<std::string> Named(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional(text);
}

// Every spooler state other than Stopped becomes Idle, and the offline reasons shrink to one word:
// a queue going from "offline-report" to "offline-error" still compares equal.
PrinterQueueState StateOf(const SpoolerQueue& queue)
{
    return PrinterQueueState {
        .State = queue.State == QueueState::Stopped ? PrinterQueueState::StoppedState : PrinterQueueState::Idle,
        .Reasons = Offline(queue) ? PrinterQueueState::OfflineReason : "",
        .Accepting = queue.Accepting,
        .DeviceConnected = DeviceConnected(queue),
    };
}

}

std::vector<Orvane::Print::PrinterDescription> SpoolerPrinters::List(Orvane::Platform::PrintSpooler& spooler)
{
    const std::vector<SpoolerQueue> queues = spooler.Queues();
    const std::string defaultName = spooler.DefaultName();
    std::vector<Orvane::Print::PrinterDescription> printers;
    printers.reserve(queues.size());
    for (const SpoolerQueue& queue : queues) {
        // An empty default name marks no queue as default, and a resolution of 0 or less is passed
        // on as none.
        printers.emplace_back(Orvane::Print::PrinterDescription::Fields {
            .Queue = queue.Name,
            .DisplayName = queue.Name,
            .MakeModel = queue.Driver,
            .DeviceUri = queue.DeviceUri,
            .IsDefault = !defaultName.empty() && queue.Name == defaultName,
            .DriverFilter = Named(queue.Driver),
            .Dpi = queue.Dpi > 0 ? std::optional(queue.Dpi) : std::nullopt,
            .DefaultPageSize = Named(queue.DefaultPageSize),
            .RawQueue = queue.Raw,
        });
    }
    return printers;
}

PrinterQueueStates SpoolerPrinters::States(Orvane::Platform::PrintSpooler& spooler)
{
    PrinterQueueStates states;
    for (const SpoolerQueue& queue : spooler.Queues()) {
        // The map ignores letter case, so of two queues named "Label" and "label" one entry
        // remains, holding the state of the later one.
        states.insert_or_assign(queue.Name, StateOf(queue));
    }
    return states;
}

}
