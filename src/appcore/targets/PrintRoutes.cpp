// Which printer a print goes to: the label printer's route for the label sizes, why the system
// route is taken instead, and whether a chosen target can print right now.
#include "appcore/targets/PrintAdapters.h"

#include "appcore/printers/NetworkEndpoint.h"
#include "appcore/printers/PrinterLink.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "print/profiles/KnownPrinterModels.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string_view>

namespace Tamsel {
namespace {

using Orvane::Print::PrinterConnection;
using Orvane::Print::PrinterDescription;

// The print ports a network printer is probed on; http and https addresses are not print ports.
bool ProbedScheme(std::string_view address)
{
    const std::size_t end = address.find("://");
    if (end == std::string_view::npos) {
        return false;
    }
    std::string scheme(address.substr(0, end));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    constexpr std::array<std::string_view, 4> schemes {"socket", "ipp", "ipps", "lpd"};
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

// The link check of the label-printer route, for any target: only the queue matters to it, so the
// printer's default profile for a common label stands in for one.
std::optional<ZiverPrintProblem> RouteLinkProblem(const PrintTarget& target, const PrinterCatalogView& catalog)
{
    try {
        const ZiverPrinterRoute route {.Queue = target.Queue(),
            .DisplayName = target.Printer().DisplayName(),
            .Profile = Orvane::Print::KnownPrinterModels::DefaultProfile(target.Printer(), 58, 40)};
        return route.LinkProblem(catalog);
    } catch (const TamselError&) {
    } catch (const Orvane::Platform::IoError&) {
    } catch (const InvalidOperationError&) {
    }
    return std::nullopt;
}

}

std::optional<ZiverPrinterRoute> PrintAdapters::FindRoute(
    std::span<const ZiverSize> sizes, const PrinterSettingsStore& settings, const PrinterCatalogView& catalog)
{
    const PrinterSettings read = settings.Read();
    const std::vector<PrinterDescription> printers = catalog.List();
    return ZiverPrinterRoute::Find(sizes, read, printers);
}

std::optional<ZiverPrinterRoute> PrintAdapters::ConfiguredRoute(
    const PrinterSettingsStore& settings, const PrinterCatalogView& catalog)
{
    const PrinterSettings read = settings.Read();
    const std::vector<PrinterDescription> printers = catalog.List();
    return ZiverPrinterRoute::Configured(read, printers);
}

std::optional<std::string> PrintAdapters::WhySystem(
    std::span<const ZiverSize> sizes, const PrinterSettingsStore& settings, const PrinterCatalogView& catalog)
{
    try {
        const PrinterSettings read = settings.Read();
        const std::vector<PrinterDescription> printers = catalog.List();
        return ZiverPrinterRoute::WhySystem(sizes, read, printers);
    } catch (const TamselError&) {
    } catch (const Orvane::Platform::IoError&) {
    } catch (const InvalidOperationError&) {
    }
    return std::nullopt;
}

std::optional<std::string> PrintAdapters::Unreachable(const PrintTarget& target, const PrinterCatalogView& catalog)
{
    const std::string& name = target.Printer().DisplayName();
    if (PrinterLink::Stopped(catalog.QueueState(target.Queue()))) {
        return PrinterLink::StoppedText();
    }
    if (const std::optional<ZiverPrintProblem> problem = RouteLinkProblem(target, catalog)) {
        return "Принтер «" + name + "»: " + problem->Text + ". Проверьте, что он включён и подключён.";
    }
    const PrinterDescription& printer = target.Printer();
    if (printer.Connection() == PrinterConnection::Network && ProbedScheme(printer.DeviceUri())) {
        const NetworkEndpoint endpoint = NetworkEndpoint::Of(printer.DeviceUri());
        if (endpoint.Found && catalog.Probe(endpoint.Host, endpoint.Port)) {
            return "Принтер «" + name + "» не отвечает по сети. Проверьте, что он включён, или выберите другой принтер.";
        }
    }
    return std::nullopt;
}

}
