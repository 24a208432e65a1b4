// Pages printed through an ordinary printer's queue: every page a scene drawn to pixels at the
// printer's resolution in bands, each page with its own paper size, so one job can mix label and
// sheet sizes. Nothing vector reaches the printer's driver.
#pragma once

#include "appcore/plans/SoftwarePrintPlan.h"
#include "appcore/targets/PrintAdapters.h"
#include "platform/spooler/PrintSpooler.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace Tamsel {

// What the print dialog is opened with.
struct WindowsPrintDialogRequest {
    std::int32_t PageCount = 0;
    // Too many pages to number: the dialog offers no page range and every page prints.
    bool PageNumbersOff = false;
    // The first page's paper, for the dialog's paper choice.
    double FirstPageWidthMM = 0;
    double FirstPageHeightMM = 0;
};

// What the user chose in the print dialog.
struct WindowsPrintDialogChoice {
    std::string Queue;
    // A range of pages, 1-based and inclusive, when the user chose one; otherwise every page.
    std::optional<std::int32_t> FromPage;
    std::optional<std::int32_t> ToPage;
    // Handed to the spooler: the program itself prints every page of the range once.
    std::int32_t Copies = 1;

    bool operator==(const WindowsPrintDialogChoice&) const = default;
};

struct PrintAdapters::WindowsPrint {
    WindowsPrint() = delete;

    // The scene of page i (0-based) of the plan, owned by the caller; released after its page
    // whatever the outcome. Callers whose scenes must be made on the UI thread post there and wait.
    using PageProvider = std::function<std::unique_ptr<Scene>(std::int32_t index)>;
    // The print dialog: the user's choice, or none when the user cancelled it. Runs on the UI thread
    // (the caller posts there and waits); throws WindowsPrintFailure when it cannot open.
    using Dialog = std::function<std::optional<WindowsPrintDialogChoice>(const WindowsPrintDialogRequest&)>;
    using OnStart = std::function<void(std::int32_t pageCount)>;

    // The tallest and widest page the system route prints.
    static constexpr double MaxPageMM = 3276;

    // The dialog, then the chosen range of the plan on the chosen queue. True when printed, false
    // when the user cancelled the dialog. Blocks: run it on a worker, never on the UI thread.
    static bool Show(Orvane::Platform::PrintSpooler& spooler, const Dialog& dialog, const SoftwarePrintPlan& plan,
        const PageProvider& pages, bool pageNumbersOff, std::stop_token cancellation);

    // Every page of the plan on the named queue, with the queue's own settings, no dialog. True when
    // printed; failures throw. Blocks like Show.
    static bool Silent(Orvane::Platform::PrintSpooler& spooler, const std::string& queue,
        const SoftwarePrintPlan& plan, const PageProvider& pages, std::stop_token cancellation,
        const OnStart& onStart = {});
};

}
