// One direct print on a label printer from the window's side: the run on a worker while the window
// stays live, label scenes built on the UI thread, progress, and the stop and lost-printer dialogs.
#pragma once

#include "appcore/direct/DirectPrintHanded.h"
#include "appcore/direct/DirectPrintScenes.h"
#include "appcore/route/ZiverPrintCommands.h"
#include "appcore/route/ZiverPrinterRoute.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

class QWidget;

namespace Tamsel {

class SpoolerRawTransport;
class PrinterCatalogView;
class UiContext;

class DirectPrintProgress {
public:
    using Handed = DirectPrintHanded;
    using Result = ZiverPrintCommandsResult;

    struct Commands {
        std::int32_t Total = 0;
        decltype(ZiverPrintCommandsRequest::Label) Label = {};
        // Only when all labels are identical.
        decltype(ZiverPrintCommandsRequest::Batch) Batch = {};
        std::stop_token Stop = {};
        std::string JobPrefix = {};
        // Called on the run's worker.
        decltype(ZiverPrintCommandsRequest::Status) Status = {};
        // Called on the run's worker just before the batch of labels up to `end` (counted from this
        // run's first) goes; a failure ends the run with it before that batch is sent.
        decltype(ZiverPrintCommandsRequest::Attempt) Attempt = {};
        // Called on the run's worker with the labels handed plus the offset.
        std::function<void(std::int32_t shown)> Progress = {};
        std::int32_t Offset = 0;
        // The caller shows its own messages.
        bool Quiet = false;
        // The caller flow's tally of several runs, or none.
        Handed* Tally = nullptr;
    };

    // Runs on the UI thread and returns when the run is over, its dialogs closed included; the event
    // loop keeps running meanwhile. Label i's scene is built on the UI thread. A stop before the gate
    // was taken raises CancelledError. The owner is a window registered in the context.
    static Result Run(UiContext& context, QWidget* owner, const ZiverPrinterRoute& route, Commands commands,
        const DirectPrintScenes::SceneOf& scene, bool identical);
    static Result RunCommands(UiContext& context, QWidget* owner, const ZiverPrinterRoute& route, Commands commands);

    // Watches the printer on a worker for the duration; when it is lost, withdraws the run's jobs and,
    // while the owner is still visible, shows Lost. The context must outlive the watch.
    static void Watch(UiContext& context, QWidget* owner, const ZiverPrinterRoute& route,
        std::shared_ptr<SpoolerRawTransport> transport, std::shared_ptr<const PrinterCatalogView> catalog,
        std::chrono::system_clock::duration duration);
    // The lost-printer choice "print-lost": whether the run's jobs are still waiting in the printer queue.
    static QCoro::Task<> Lost(UiContext& context, QWidget* owner, bool nothingLeft);
    // The message of a run that stopped with a problem.
    static QCoro::Task<> Stopped(
        UiContext& context, QWidget* owner, std::int32_t handed, std::int32_t total, ZiverPrintProblem problem);

    // Runs the work on the UI thread, waiting for it from any other thread.
    static void OnUiThread(const std::function<void()>& work);
};

}
