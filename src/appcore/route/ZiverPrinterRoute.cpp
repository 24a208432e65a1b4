// Finding a label-printer route from the printer settings and the printers the spooler reports.
#include "appcore/route/ZiverPrinterRoute.h"

#include "appcore/printers/NetworkEndpoint.h"

#include <algorithm>
#include <cmath>

namespace Tamsel {
namespace {

using Orvane::Print::PrinterDescription;
using Orvane::Print::ZiverPrinterProfile;

// Matches label sizes and printer settings against the spooler's printers to get a route, and
// later checks that the route's printer can still be reached. Find and Configured pick a queue
// through ChosenQueue and hand it to For, which needs a profile, a printer of that queue name, no
// language conflict and sizes that fit upright or turned. A condition that fails gives an empty
// result, not an error. WhySystem repeats the checks before the size test to word a reason for the
// user. LinkProblem works on a finished route and uses only its Queue.
constexpr double ToleranceMm = 0.5;

// The limit is inclusive: 58.5 matches 58, while 58.6 does not.
bool Near(double a, double b) { return std::abs(a - b) <= ToleranceMm; }

// The label printer of the settings, else the queue of the only profile.
std::optional<std::string> ChosenQueue(const PrinterSettings& settings)
{
    if (settings.ZiverPrinter()) {
        return settings.ZiverPrinter();
    }
    if (settings.Profiles().size() == 1) {
        return settings.Profiles().begin()->first;
    }
    // With several profiles and no chosen printer the queue is ambiguous, so none is picked.
    return std::nullopt;
}

const ZiverPrinterProfile* ProfileOf(const PrinterSettings& settings, const std::string& queue)
{
    const auto found = settings.Profiles().find(queue);
    return found == settings.Profiles().end() ? nullptr : &found->second;
}

// The first printer of exactly this queue name.
const PrinterDescription* PrinterOf(std::span<const PrinterDescription> printers, const std::string& queue)
{
    const auto found = std::find_if(
        printers.begin(), printers.end(), [&queue](const PrinterDescription& printer) { return printer.Queue() == queue; });
    // The pointer leads into the caller's list and is valid only as long as that list is.
    return found == printers.end() ? nullptr : &*found;
}

// An unknown driver language does not stand in the way.
bool LanguageDiffers(const PrinterDescription& printer, const ZiverPrinterProfile& profile)
{
    const auto language = printer.DriverLanguage();
    return language && *language != profile.Language();
}

}

bool ZiverPrinterRoute::Same(const ZiverSize& size, const ZiverPrinterProfile& profile)
{
    return Near(size.WidthMm, profile.ZiverWidthMm()) && Near(size.HeightMm, profile.ZiverHeightMm());
}

bool ZiverPrinterRoute::Sideways(const ZiverSize& size, const ZiverPrinterProfile& profile)
{
    // The last test rules out nearly square profiles, where a turn means nothing: for a 40 × 40.4
    // profile, a 40.8 × 39.9 label would match turned, yet is refused.
    return Near(size.WidthMm, profile.ZiverHeightMm()) && Near(size.HeightMm, profile.ZiverWidthMm())
        && !Near(profile.ZiverWidthMm(), profile.ZiverHeightMm());
}

std::optional<ZiverPrinterRoute> ZiverPrinterRoute::Find(
    std::span<const ZiverSize> sizes, const PrinterSettings& settings, std::span<const PrinterDescription> printers)
{
    const std::optional<std::string> queue = ChosenQueue(settings);
    if (!queue) {
        return std::nullopt;
    }
    return For(*queue, sizes, settings, printers);
}

std::optional<ZiverPrinterRoute> ZiverPrinterRoute::For(const std::string& queue, std::span<const ZiverSize> sizes,
    const PrinterSettings& settings, std::span<const PrinterDescription> printers)
{
    // all_of is true for an empty range, so without this check a print with no sizes would get a
    // route.
    if (sizes.empty()) {
        return std::nullopt;
    }
    const ZiverPrinterProfile* profile = ProfileOf(settings, queue);
    if (!profile) {
        return std::nullopt;
    }
    const PrinterDescription* printer = PrinterOf(printers, queue);
    if (!printer || LanguageDiffers(*printer, *profile)) {
        return std::nullopt;
    }
    // One orientation must suit every size: 58 × 40 and 40 × 58 together get no route, though each
    // alone would fit a 58 × 40 profile.
    const auto all = [&sizes, profile](bool (*fits)(const ZiverSize&, const ZiverPrinterProfile&)) {
        return std::all_of(sizes.begin(), sizes.end(), [&](const ZiverSize& size) { return fits(size, *profile); });
    };
    // Upright is tried first because the tolerance lets both fit: a 58.4 × 58.4 label matches a 58
    // × 58.8 profile either way and must not be turned.
    if (all(&Same)) {
        return ZiverPrinterRoute {queue, printer->DisplayName(), *profile, false};
    }
    if (all(&Sideways)) {
        return ZiverPrinterRoute {queue, printer->DisplayName(), *profile, true};
    }
    return std::nullopt;
}

std::optional<ZiverPrinterRoute> ZiverPrinterRoute::Configured(
    const PrinterSettings& settings, std::span<const PrinterDescription> printers)
{
    const std::optional<std::string> queue = ChosenQueue(settings);
    if (!queue) {
        return std::nullopt;
    }
    const ZiverPrinterProfile* profile = ProfileOf(settings, *queue);
    if (!profile) {
        return std::nullopt;
    }
    // The profile's own size passes the upright test, which leaves the printer's presence and
    // language to decide.
    const ZiverSize own[] = {{profile->ZiverWidthMm(), profile->ZiverHeightMm()}};
    return For(*queue, own, settings, printers);
}

std::optional<std::string> ZiverPrinterRoute::WhySystem(
    std::span<const ZiverSize> sizes, const PrinterSettings& settings, std::span<const PrinterDescription> printers)
{
    const std::optional<std::string> queue = ChosenQueue(settings);
    if (!queue || sizes.empty()) {
        return std::nullopt;
    }
    const ZiverPrinterProfile* profile = ProfileOf(settings, *queue);
    if (!profile) {
        return std::nullopt;
    }
    const PrinterDescription* printer = PrinterOf(printers, *queue);
    if (!printer) {
        return "Принтер этикеток из настроек сейчас не найден в системе.";
    }
    if (LanguageDiffers(*printer, *profile)) {
        return "Язык команд принтера «" + printer->DisplayName() + "» не совпадает с настройками. Откройте «Принтеры»";
    }
    // Sizes are not compared here, so an empty answer does not prove that Find would give a route.
    return std::nullopt;
}

std::optional<ZiverPrintProblem> ZiverPrinterRoute::LinkProblem(const PrinterCatalogView& catalog) const
{
    // Kept in a local because the printer pointer below leads into it.
    const std::vector<PrinterDescription> printers = catalog.List();
    const PrinterDescription* printer = PrinterOf(printers, Queue);
    if (!printer) {
        return ZiverPrintProblem::PrinterLost();
    }
    const std::optional<PrinterQueueState> state = catalog.QueueState(Queue);
    if (state && state->Reasons.find(PrinterQueueState::OfflineReason) != std::string::npos) {
        return ZiverPrintProblem::PrinterLost();
    }
    // CUPS reports no reason for a network printer that has gone: it keeps the job "now printing"
    // and its backend retrying, so that the labels would come out whenever the printer returns.
    // Only the print port tells. A spooler connected to the device right now needs no probe, which
    // a printer that takes one connection at a time would refuse.
    if (printer->Connection() == Orvane::Print::PrinterConnection::Network && !(state && state->DeviceConnected)) {
        const NetworkEndpoint endpoint = NetworkEndpoint::Of(printer->DeviceUri());
        // Probe returns an error number on failure, so a value here means no connection. An
        // address that cannot be read is not probed and does not count as a lost printer.
        if (endpoint.Found && catalog.Probe(endpoint.Host, endpoint.Port)) {
            return ZiverPrintProblem::PrinterLost();
        }
    }
    return std::nullopt;
}

}
