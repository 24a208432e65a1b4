// The list of print targets every print choice works on, the names it shows for them, and the
// printer remembered for a label size.
#pragma once

#include "appcore/plans/SoftwarePrintPlan.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/route/PrinterCatalogView.h"
#include "appcore/route/ZiverPrintCommands.h"
#include "appcore/route/ZiverPrinterRoute.h"
#include "appcore/targets/PrintTarget.h"
#include "appcore/targets/PrintTargetMemory.h"
#include "print/profiles/PrinterDescription.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {

class PrintAdapters {
public:
    PrintAdapters() = delete;

    // Printing pages through the system route (appcore/systemprint).
    struct WindowsPrint;

    using PrinterList = std::function<std::vector<Orvane::Print::PrinterDescription>()>;

    // The printers of the catalog with the profiles of runtime/profile/printer-settings.json.
    static std::vector<PrintTarget> Targets();
    // One target per printer, direct ones first, then other system printers, then office printers,
    // each group by display name in the current culture and then by queue. Printers that cannot be
    // listed (input/output, access or invalid-operation failures) give no targets; settings that
    // cannot be read (coded, input/output, access, JSON or invalid-data failures) give no profiles.
    static std::vector<PrintTarget> Targets(const PrinterList& printers, const PrinterSettingsStore& settings);

    // The target's name in lists: display name, connection unless the name already says it, what
    // it prints, and the queue when another target of the list has the same name and connection.
    static std::string TargetName(const PrintTarget& target, std::span<const PrintTarget> targets);
    // "USB", "Wi-Fi / сеть", or empty for any other connection.
    static std::string Connection(const PrintTarget& target);

    // The target whose queue is remembered for the label size (its sheet key when for sheets), or
    // none when nothing is remembered or that printer is not in the list.
    static std::optional<PrintTarget> Remembered(std::span<const PrintTarget> targets, double widthMm,
        double heightMm, bool forSheets, const PrintTargetMemory& memory = PrintTargetMemory::Read());

    // --- Where a print goes (the dialogs are the window's: app/printentry) ---

    // The most pages one print stages: 131,072 of 512 bytes each.
    static constexpr std::int64_t MostStagedPages = 67'108'864 / 512;
    // The system print dialog numbers pages with 16 bits.
    static constexpr std::int32_t MostNumberedPages = 65'535;

    // The width and height of every page, in order.
    static std::vector<ZiverSize> Sizes(const SoftwarePrintPlan& plan);
    // Fails with "Пустой план печати" without pages, and with TamselError OPERATION_STAGING_CAP
    // above MostStagedPages.
    static void CheckPages(const SoftwarePrintPlan& plan);
    // Fails when a page differs from the first by more than 0.5 mm across or along: one direct job
    // has one label size.
    static void CheckOneSize(const SoftwarePrintPlan& plan);

    // Every page prints the same picture (one bitmap can go with a copies count).
    static bool Identical(const SoftwarePrintPlan& plan);

    // The label printer of the settings that takes all the sizes directly, or none. Failures of
    // reading the settings reach the caller.
    static std::optional<ZiverPrinterRoute> FindRoute(
        std::span<const ZiverSize> sizes, const PrinterSettingsStore& settings, const PrinterCatalogView& catalog);
    // The configured label printer's route for its own label size, or none.
    static std::optional<ZiverPrinterRoute> ConfiguredRoute(
        const PrinterSettingsStore& settings, const PrinterCatalogView& catalog);
    // Why the configured label printer does not take these labels, or none, also when the settings
    // or the printer list cannot be read (the system route then goes ahead without a question).
    static std::optional<std::string> WhySystem(
        std::span<const ZiverSize> sizes, const PrinterSettingsStore& settings, const PrinterCatalogView& catalog);
    // Why the target cannot print now, or none: a stopped queue, a lost printer, a network printer
    // whose print port does not answer. Blocks up to the 2 s probe: call it on a worker.
    static std::optional<std::string> Unreachable(const PrintTarget& target, const PrinterCatalogView& catalog);

    // The labels to count as handed after a direct run of `total`: a batch whose delivery is unknown
    // counts whole (up to 500 more), since it may have printed.
    static std::int32_t Counted(const ZiverPrintCommandsResult& result, std::int32_t total);

    // The values of the page-range form, by key.
    using FormValues = std::map<std::string, std::string>;
    // The page number under the key: ASCII digits only, 1 to maximum; otherwise fails with
    // "Страница должна быть целым числом 1–" and the maximum.
    static std::int32_t Page(const FormValues& values, const std::string& key, std::int32_t maximum);
    // The first and last page ("first", "last") of `count`; fails also when last < first.
    static std::pair<std::int32_t, std::int32_t> PageRange(const FormValues& values, std::int32_t count);
};

}
