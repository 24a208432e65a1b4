// One document on a queue of the system route: the spooler's job, the page stream in the queue's
// format, each page drawn in bands at the queue's resolution; withdrawn whole on any failure.
#pragma once

#include "appcore/plans/PrintPagePlan.h"
#include "platform/spooler/PrintSpooler.h"
#include "print/system/SystemPageWriter.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

namespace Tamsel {

// Not safe for use from two threads at once. Steps: Start, Page for every page, Finish; a document
// destroyed before Finish succeeded withdraws its job from the queue.
class SystemPrintDocument {
public:
    // The resolution of a queue that names none: the least every driverless printer prints.
    static constexpr double FallbackDpi = 300;

    // Fails with WindowsPrintFailure when the queue takes none of the page formats.
    SystemPrintDocument(std::unique_ptr<Orvane::Platform::SpoolerPrinter> printer,
        const Orvane::Platform::SpoolerPageDevice& device);
    SystemPrintDocument(const SystemPrintDocument&) = delete;
    SystemPrintDocument& operator=(const SystemPrintDocument&) = delete;
    ~SystemPrintDocument();

    // The job, printed `copies` times by the spooler, and its document.
    void Start(std::int32_t copies);
    // One page: the paper of the plan's page, the scene's raster at the queue's resolution from the
    // paper's top-left corner. Stops between bands when cancelled (CancelledError); failures of the
    // scene's drawing pass on as they are.
    void Page(const PrintPagePlan& page, const Scene& scene, const std::stop_token& cancellation);
    // Ends the document and closes the job: from now on the spooler prints it.
    void Finish();

    double DpiX() const noexcept { return dpiX_; }
    double DpiY() const noexcept { return dpiY_; }

private:
    void Withdraw() noexcept;

    std::unique_ptr<Orvane::Platform::SpoolerPrinter> printer_;
    Orvane::Platform::SpoolerPageDevice device_;
    Orvane::Print::SystemPageFormat format_;
    double dpiX_;
    double dpiY_;
    std::unique_ptr<Orvane::Print::SystemPageWriter> writer_;
    int jobId_ = 0;
    bool finished_ = false;
};

}
