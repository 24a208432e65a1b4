// The print entry over test stand-ins: a printer catalog the test fills, label-printer settings in
// a fresh folder, a system print dialog that records what it was asked and answers as told, and a
// printers window that only records its opening.
#pragma once

#include "DialogTestSupport.h"
#include "appcore/PrinterSettingsStoreTestSupport.h"
#include "appcore/ZiverPrinterRouteTestSupport.h"
#include "rendering/SceneDrawingTestScenes.h"

#include "platform/spooler/CupsSpooler.h"
#include "printentry/PrintEntry.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace PrintEntryTestSupport {

using Tamsel::PrintEntry;

// Pages of the sizes, each its own picture unless `digest` is given.
inline Tamsel::SoftwarePrintPlan Plan(const std::vector<Tamsel::ZiverSize>& sizes, const std::string& digest = {})
{
    std::vector<Tamsel::PrintPagePlan> pages;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        pages.push_back({.WidthMM = sizes[i].WidthMm,
            .HeightMM = sizes[i].HeightMm,
            .SceneDigest = digest.empty() ? "page-" + std::to_string(i) : digest});
    }
    return {.Pages = std::make_shared<const std::vector<Tamsel::PrintPagePlan>>(std::move(pages))};
}

inline Tamsel::SoftwarePrintPlan Labels(std::size_t count, double widthMm = 58, double heightMm = 40)
{
    return Plan(std::vector<Tamsel::ZiverSize>(count, {widthMm, heightMm}), "same");
}

// A label with a black bar over its left half, so that a printer's bitmap is not blank.
inline std::unique_ptr<Tamsel::Scene> Label(double widthMm, double heightMm)
{
    using namespace SceneDrawingTestScenes;
    const auto width = float(widthMm * Mm);
    const auto height = float(heightMm * Mm);
    return MakeScene({.WidthPt = widthMm * Mm,
        .HeightPt = heightMm * Mm,
        .Paths = {Fill("$paper", RectSvg(0, 0, width, height), "#ffffffff"),
            Fill("bar", RectSvg(0, 0, width / 2, height), "#ff000000")},
        .Order = {"$paper", "bar"}});
}

// The stand-ins the entry is wired to, and what they saw.
class Stage {
public:
    std::shared_ptr<ZiverPrinterRouteTestSupport::FakeCatalog> catalog
        = std::make_shared<ZiverPrinterRouteTestSupport::FakeCatalog>();
    PrinterSettingsTesting::StoreFolder settings;
    // What the system dialog answers; none: the user cancels it.
    std::optional<Tamsel::WindowsPrintDialogChoice> dialogAnswer;
    // What the page-range form answers; none: cancelled.
    std::optional<Tamsel::PrintAdapters::FormValues> rangeAnswer;
    int printersOpened = 0;
    // The pages built, in order.
    std::vector<std::int32_t> built;

    std::vector<Tamsel::WindowsPrintDialogRequest> DialogRequests() const
    {
        const std::lock_guard guard(lock_);
        return requests_;
    }

    // Page i of the label size, recorded.
    PrintEntry::PageProvider Pages(double widthMm = 58, double heightMm = 40)
    {
        return [this, widthMm, heightMm](std::int32_t index) {
            built.push_back(index);
            return Label(widthMm, heightMm);
        };
    }

    Tamsel::PrintEntryWiring Wiring()
    {
        return Tamsel::PrintEntryWiring {.Catalog = catalog,
            .Spooler = std::make_shared<Orvane::Platform::CupsSpooler>(),
            .Settings = settings.store,
            .Journal = Tamsel::PrintJournal(settings.folder.Path("runtime/profile/print-journal.jsonl")),
            .SystemDialog =
                [this](QWidget*) {
                    return [this](const Tamsel::WindowsPrintDialogRequest& request) {
                        const std::lock_guard guard(lock_);
                        requests_.push_back(request);
                        return dialogAnswer;
                    };
                },
            .PageRange = [this](Tamsel::UiContext&, QWidget*, std::int32_t) -> QCoro::Task<
                                                                                std::optional<Tamsel::PrintAdapters::FormValues>> {
                co_return rangeAnswer;
            },
            .PrintersWindow =
                [this](Tamsel::UiContext& context, QWidget*, const Tamsel::PrinterSettingsStore&,
                    const Tamsel::PrintJournal&) {
                    ++printersOpened;
                    auto window = Tamsel::Dialogs::Create(context, "printers", "Принтеры", 400, 300);
                    window->setObjectName("printers-stand-in");
                    return window;
                }};
    }

private:
    mutable std::mutex lock_;
    std::vector<Tamsel::WindowsPrintDialogRequest> requests_;
};

}
