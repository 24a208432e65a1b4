// How labels go straight to a thermal label printer: the queue, its profile and whether each label
// is turned by a quarter to fit the roll; finding it, its commands and the batched flow of a print.
#pragma once

#include "appcore/printersettings/PrinterSettings.h"
#include "appcore/printing/ZiverPrintDispatcher.h"
#include "appcore/route/PrinterCatalogView.h"
#include "appcore/route/ZiverPrintCommands.h"
#include "print/ZiverPrinterProfile.h"
#include "print/jobs/MonoRaster.h"
#include "print/profiles/PrinterDescription.h"
#include "rendering/drawing/CoverageMaskCache.h"
#include "rendering/scene/model/Scene.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// One label's size in millimetres.
struct ZiverSize {
    double WidthMm = 0;
    double HeightMm = 0;
};

// Immutable; may be shared between threads.
struct ZiverPrinterRoute {
    std::string Queue;
    std::string DisplayName;
    Orvane::Print::ZiverPrinterProfile Profile;
    // Labels are rotated by 90 degrees before printing.
    bool Turned = false;

    friend bool operator==(const ZiverPrinterRoute&, const ZiverPrinterRoute&) = default;

    // The size matches the profile within 0.5 mm on each side.
    static bool Same(const ZiverSize& size, const Orvane::Print::ZiverPrinterProfile& profile);
    // The size matches the profile turned by a quarter; never for a square profile.
    static bool Sideways(const ZiverSize& size, const Orvane::Print::ZiverPrinterProfile& profile);

    // The route of the settings' label printer (or of the only profile) for all the sizes, or none.
    static std::optional<ZiverPrinterRoute> Find(std::span<const ZiverSize> sizes, const PrinterSettings& settings,
        std::span<const Orvane::Print::PrinterDescription> printers);
    // The route through a queue the user chose, or none.
    static std::optional<ZiverPrinterRoute> For(const std::string& queue, std::span<const ZiverSize> sizes,
        const PrinterSettings& settings, std::span<const Orvane::Print::PrinterDescription> printers);
    // The configured label printer's route for its own profile's size, or none.
    static std::optional<ZiverPrinterRoute> Configured(
        const PrinterSettings& settings, std::span<const Orvane::Print::PrinterDescription> printers);
    // Why the configured label printer cannot take these labels directly: a missing printer or a
    // driver of another command language. None otherwise, also for sizes that do not fit.
    static std::optional<std::string> WhySystem(std::span<const ZiverSize> sizes, const PrinterSettings& settings,
        std::span<const Orvane::Print::PrinterDescription> printers);

    // The printer command bytes of one rendered label; TSPL writes its setup lines only with `setup`.
    // Fails as Orvane::Print::ZiverPrinterJob does, which is given the coverage masks.
    std::vector<unsigned char> Commands(const Scene* scene, bool setup, std::int32_t copies,
        Orvane::Rendering::CoverageMaskCache* masks = nullptr) const;
    // The two halves of Commands, for labels drawn on one thread and written on another: the label's
    // 1-bit raster, turned when the route turns labels (fails as ZiverPrinterJob::Raster does), and
    // the command bytes of a raster (fails as ZiverPrinterJob::Tspl or ZplRaster does).
    Orvane::Print::MonoRaster Raster(const Scene* scene, Orvane::Rendering::CoverageMaskCache* masks = nullptr) const;
    std::vector<unsigned char> Commands(const Orvane::Print::MonoRaster& raster, bool setup, std::int32_t copies) const;
    // The bytes `setup` puts before a label's own: Commands with it are these, then Commands without it.
    std::vector<unsigned char> SetupCommands() const;
    // A quarter turn clockwise: the old left column becomes the new top row.
    static Orvane::Print::MonoRaster Turn(const Orvane::Print::MonoRaster& raster);

    // PrinterLost when the queue is gone from the printer list or reported off line, or when the
    // print port of a network printer does not take a connection (unless the spooler is connected
    // to it right now). Blocks for at most the probe's limit: call it on a worker.
    std::optional<ZiverPrintProblem> LinkProblem(const PrinterCatalogView& catalog) const;

    // Sends the labels in batches, each approved for its exact bytes and paced by the printer's
    // estimated print time. Printer problems end the flow with their text and the labels handed so
    // far; binding and profile validation failures of the dispatcher propagate.
    ZiverPrintCommandsResult PrintCommands(
        const ZiverPrintCommandsRequest& request, ZiverPrintDispatcher& dispatcher) const;
    // The time the printer is estimated to need for `labels` labels, feed gaps included.
    std::chrono::duration<double> PrintTime(std::int64_t labels) const;

    // The confirmation text of a direct print of `labels` labels.
    std::string Summary(std::int32_t labels) const;
    // A millimetre number with at most two decimals, as Russian readers write it ("2,5").
    static std::string Millimetres(double value);
    // The user's sentence for a flow's problem, ending with a blank.
    static std::string Explain(const ZiverPrintProblem& problem);
    // The user's wording of a dispatch outcome: by its failure, and for a failed submission the
    // Russian text its detail carries.
    static std::string Plain(const ZiverPrintOutcome& outcome);
};

}
