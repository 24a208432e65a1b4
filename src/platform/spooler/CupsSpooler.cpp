// The print spooler over CUPS: the queues of the server that CUPS_SERVER (or the client
// configuration) names, and jobs sent to them over IPP.
#include "platform/spooler/CupsSpooler.h"

#include "platform/spooler/CupsConnection.h"
#include "platform/spooler/CupsPageDevice.h"
#include "platform/spooler/CupsPrinter.h"

#include <array>
#include <cmath>
#include <cstring>

namespace Orvane::Platform {

namespace {

constexpr std::array<const char*, 8> QueueAttributes {"printer-name", "device-uri", "printer-make-and-model",
    "printer-resolution-default", "media-default", "printer-state", "printer-state-reasons", "printer-is-accepting-jobs"};

std::string Text(ipp_attribute_t* attribute)
{
    const char* value = ippGetString(attribute, 0, nullptr);
    return value != nullptr ? value : "";
}

int DpiOf(ipp_attribute_t* attribute)
{
    const std::optional<PageResolution> resolution = ResolutionIn(attribute);
    return resolution ? static_cast<int>(std::lround(resolution->DpiX)) : 0;
}

// IPP names papers the PWG way ("iso_a4_210x297mm"); drivers, and the rule that tells an office
// printer by its "A4" or "Letter", name them as PPDs do.
std::string PaperOf(ipp_attribute_t* attribute)
{
    const std::string name = Text(attribute);
    const pwg_media_t* media = name.empty() ? nullptr : pwgMediaForPWG(name.c_str());
    return media != nullptr && media->ppd != nullptr ? media->ppd : name;
}

QueueState StateOf(ipp_attribute_t* attribute)
{
    switch (ippGetInteger(attribute, 0)) {
    case IPP_PSTATE_PROCESSING:
        return QueueState::Processing;
    case IPP_PSTATE_STOPPED:
        return QueueState::Stopped;
    default:
        return QueueState::Idle;
    }
}

void Read(SpoolerQueue& queue, ipp_attribute_t* attribute)
{
    const std::string_view name = ippGetName(attribute);
    if (name == "printer-name") {
        queue.Name = Text(attribute);
    } else if (name == "device-uri") {
        queue.DeviceUri = Text(attribute);
    } else if (name == "printer-make-and-model") {
        queue.Driver = Text(attribute);
        // cupsd's own name for a queue without a driver.
        queue.Raw = queue.Driver == "Local Raw Printer";
    } else if (name == "printer-resolution-default") {
        queue.Dpi = DpiOf(attribute);
    } else if (name == "media-default") {
        queue.DefaultPageSize = PaperOf(attribute);
    } else if (name == "printer-state") {
        queue.State = StateOf(attribute);
    } else if (name == "printer-state-reasons") {
        for (int i = 0; i < ippGetCount(attribute); ++i) {
            const char* reason = ippGetString(attribute, i, nullptr);
            if (reason != nullptr && std::strcmp(reason, "none") != 0) {
                queue.Reasons.emplace_back(reason);
            }
        }
    } else if (name == "printer-is-accepting-jobs") {
        queue.Accepting = ippGetBoolean(attribute, 0) != 0;
    }
}

// Queues without a name, without a device address or with a virtual one are no printers to offer.
bool Offered(const SpoolerQueue& queue)
{
    return !queue.Name.empty() && !queue.DeviceUri.empty() && !PrintSpooler::Virtual(queue.DeviceUri);
}

}

std::vector<SpoolerQueue> CupsSpooler::Queues()
{
    std::optional<CupsConnection> connection = CupsConnection::Open();
    if (!connection) {
        return {};
    }
    IppMessage request = CupsConnection::Request(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(QueueAttributes.size()),
        nullptr, QueueAttributes.data());
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", static_cast<int>(MaximumQueues));
    const IppMessage response = connection->Send(std::move(request), "/");
    if (!response || !CupsConnection::Succeeded(cupsLastError())) {
        return {};
    }

    // Each queue is one printer group; groups are separated by attributes of another group.
    std::vector<SpoolerQueue> queues;
    std::size_t records = 0;
    std::optional<SpoolerQueue> current;
    const auto close = [&] {
        if (current && Offered(*current)) {
            queues.push_back(std::move(*current));
        }
        current.reset();
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(response.get()); attribute != nullptr;
         attribute = ippNextAttribute(response.get())) {
        if (ippGetGroupTag(attribute) != IPP_TAG_PRINTER || ippGetName(attribute) == nullptr) {
            close();
            continue;
        }
        if (!current) {
            if (records == MaximumQueues) {
                break;
            }
            ++records;
            current.emplace();
        }
        Read(*current, attribute);
    }
    close();
    return queues;
}

std::string CupsSpooler::DefaultName()
{
    std::optional<CupsConnection> connection = CupsConnection::Open();
    if (!connection) {
        return {};
    }
    // The user's default: LPDEST or PRINTER, then lpoptions, then the server's default.
    cups_dest_t* destination = cupsGetNamedDest(connection->Http(), nullptr, nullptr);
    if (destination == nullptr) {
        return {};
    }
    std::string name = destination->name != nullptr ? destination->name : "";
    cupsFreeDests(1, destination);
    return name;
}

std::unique_ptr<SpoolerPrinter> CupsSpooler::Open(const std::string& queue)
{
    return CupsPrinter::Open(queue);
}

}
