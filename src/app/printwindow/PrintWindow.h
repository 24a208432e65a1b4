// The print window: the preview of the run with its pager, the printer with its check, presets,
// media, copies, pages and the printer, layout and paper settings, the run's size, "Сохранить PDF"
// while it stays open, and "Напечатать", which closes it with the job to deliver.
#pragma once

#include "appcore/printwindow/PrintWindowState.h"
#include "appcore/targets/PrintTarget.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/LabelDelivery.h"
#include "mainwindow/output/PreparedLabels.h"
#include "mainwindow/output/PrintScreenState.h"
#include "printwindow/PrintWindowCall.h"

#include <QImage>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class PrintWindow {
public:
    PrintWindow() = delete;

    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    struct Services {
        // The print targets for a label of the size, in their order.
        std::function<std::vector<PrintTarget>(double widthMm, double heightMm)> Targets;
        // The target remembered for the size, or none.
        std::function<std::optional<PrintTarget>(std::span<const PrintTarget> targets, double widthMm, double heightMm, bool sheets)>
            Remembered;
        // Remembers the queue for the size, or forgets the size with none.
        std::function<void(double widthMm, double heightMm, bool sheets, const std::optional<std::string>& queue)> Remember;
        std::function<std::string(const PrintTarget& target, std::span<const PrintTarget> targets)> TargetName;
        // Why the printer cannot print now, or none; blocks, so the window calls it on a worker.
        std::function<std::optional<std::string>(const PrintTarget& target)> Unreachable;
        // The labels of the planned positions, numbered for the preview and the delivery.
        std::function<std::shared_ptr<PreparedLabels>(const std::vector<DocumentPtr>& labels)> Prepare;
        // The picture of a label as it prints; null when it cannot be drawn.
        std::function<QImage(const DocumentPtr& label)> Picture;
        std::function<PrintScreenState&()> State;
        std::function<bool()> SheetTemplate;
        // The presets file the window reads and changes.
        std::string PresetsPath;
        // The file chosen in the save dialog over the window, or none when cancelled.
        std::function<QCoro::Task<std::optional<Paths::Selection>>(QWidget* owner, std::string suggested)> PdfFile;
        // Whether what the window shows is still the label and the data it opened with.
        std::function<bool()> Current;
        // The suggested file name of the label, without extension.
        std::function<std::string(const DocumentPtr& label)> FileTitle;
    };

    // What a window closed with "Напечатать" leaves: the job to deliver, and the window's state,
    // which the caller records once the job was delivered.
    struct Confirmed {
        LabelDelivery::Job Job;
        PrintWindowState Rules;
    };

    static constexpr std::int32_t MostCopies = 10'000;

    // Shows the window over the owner and completes when it closed: the confirmed job when the
    // user chose "Напечатать", else none.
    static QCoro::Task<std::optional<Confirmed>> Run(
        UiContext& context, QWidget* owner, PrintWindowCall call, Services services);

    // "Печать — " and the label's title.
    static std::string Title(const Orvane::Core::Json& document);
    // The job for the window's state: its target with the turn choice and quality, the pages, the
    // page options when a page holds more than the label alone, and the prepared labels.
    static LabelDelivery::Job JobOf(const PrintWindowState& rules, const PrintWindowInput& input, const std::string& turn,
        std::shared_ptr<PreparedLabels> prepared);
};

}
