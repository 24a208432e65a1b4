/*
 * Sends scenes to a print queue as one spooler job. The constructor settles the page format and
 * resolution, Start opens the job and a writer whose bytes flow back into the printer, Page feeds
 * that writer band by band, and Finish closes both. Spooler and writer steps go through Run, which
 * turns their failures into a message for the user. Until Finish has fully succeeded, destroying
 * the object takes the job off the queue.
 */
#include "appcore/systemprint/SystemPrintDocument.h"

#include "appcore/systemprint/WindowsPrintFailure.h"
#include "rendering/export/DibRaster.h"
#include "rendering/pdf/CancelledError.h"

#include <exception>
#include <utility>

namespace Tamsel {

namespace {

using Orvane::Print::SystemPageFormat;

constexpr const char* DocumentName = "Ziver Quorin";

SystemPageFormat QueueFormat(const Orvane::Platform::SpoolerPrinter& printer,
    const Orvane::Platform::SpoolerPageDevice& device)
{
    const auto format = Orvane::Print::ChooseSystemPageFormat(device.Formats);
    if (!format) {
        throw WindowsPrintFailure("Принтер «" + printer.Queue()
            + "» не принимает страницы ни в одном из форматов программы (CUPS Raster, PWG Raster, PDF)");
    }
    return *format;
}

double OrFallback(double dpi)
{
    // Each axis falls back on its own, so a device that reports only one resolution keeps it and
    // gets 300 for the other.
    return dpi > 0 ? dpi : SystemPrintDocument::FallbackDpi;
}

// Runs one step of the spooler or the page stream; its failure becomes the step's text for the user
// with the failure as the cause.
template <typename Step>
void Run(const char* failureText, Step&& step)
{
    try {
        // Cancellation is caught ahead of the general handler, so it leaves with its own type and
        // is not reported as a printing failure.
        step();
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception&) {
        throw WindowsPrintFailure(failureText, std::current_exception());
    }
}

}

// Members are initialised in the order they are declared, and format_ reads *printer_, so printer_
// must stay declared before it. A throw for a queue without a usable format comes before any job
// exists, so there is nothing to withdraw.
SystemPrintDocument::SystemPrintDocument(std::unique_ptr<Orvane::Platform::SpoolerPrinter> printer,
    const Orvane::Platform::SpoolerPageDevice& device)
    : printer_(std::move(printer))
    , device_(device)
    , format_(QueueFormat(*printer_, device))
    , dpiX_(OrFallback(device.DpiX))
    , dpiY_(OrFallback(device.DpiY))
{
}

SystemPrintDocument::~SystemPrintDocument()
{
    if (!finished_) {
        Withdraw();
    }
}

void SystemPrintDocument::Start(std::int32_t copies)
{
    Run("Не удалось начать задание", [&] {
        // The id is stored before the document and the writer are opened, so a failure in either
        // of those still leaves Withdraw a job to delete.
        jobId_ = printer_->StartJob(DocumentName, copies);
        printer_->StartDocument(std::string(Orvane::Print::SystemPageMimeType(format_)));
        // The writer's callback holds a bare pointer to the printer. It stays valid because
        // printer_ is declared before writer_ and is therefore destroyed after it.
        writer_ = Orvane::Print::SystemPageWriter::Open(
            format_, [printer = printer_.get()](std::span<const std::byte> bytes) { printer->Write(bytes); });
    });
}

void SystemPrintDocument::Page(const PrintPagePlan& page, const Scene& scene, const std::stop_token& cancellation)
{
    // The raster size comes from the scene, while the paper size in the geometry comes from the
    // plan's page.
    const auto pixels = Orvane::Rendering::DibRaster::PrintPixels(scene.WidthPt(), scene.HeightPt(), dpiX_, dpiY_);
    const Orvane::Print::SystemPageGeometry geometry {
        .WidthMM = page.WidthMM,
        .HeightMM = page.HeightMM,
        .DpiX = dpiX_,
        .DpiY = dpiY_,
        .PixelWidth = pixels.Width,
        .PixelHeight = pixels.Height,
        .MarginLeftMM = device_.MarginLeftMM,
        .MarginTopMM = device_.MarginTopMM,
        .MarginRightMM = device_.MarginRightMM,
        .MarginBottomMM = device_.MarginBottomMM,
    };
    Run("Устройство не приняло физический формат страницы", [&] { writer_->StartPage(geometry); });
    for (const Orvane::Rendering::PrintBand band :
        Orvane::Rendering::DibRaster::PrintBands(pixels.Width, pixels.Height)) {
        if (cancellation.stop_requested()) {
            throw CancelledError();
        }
        // Only one band's pixels are held at a time. The drawing stays outside Run, so its
        // failures keep their own type.
        const Orvane::Rendering::DibImage dib
            = Orvane::Rendering::DibRaster::BgraBand(scene, dpiX_, dpiY_, band.FirstRow, band.RowCount);
        Run("Не удалось отрисовать полосу страницы",
            [&] { writer_->WriteRows(dib.Bytes.data(), dib.Height, dib.Stride); });
    }
    Run("Не удалось завершить страницу", [&] { writer_->EndPage(); });
}

void SystemPrintDocument::Finish()
{
    // The writer goes first because its output passes through the printer, which must still have
    // the page and the job open.
    Run("Не удалось завершить задание", [&] {
        writer_->Finish();
        printer_->EndPage();
        printer_->EndJob();
    });
    // Reached only when all three closing steps succeeded; a throw above leaves the flag false,
    // and the destructor then withdraws the job.
    finished_ = true;
}

void SystemPrintDocument::Withdraw() noexcept
{
    // The id is still 0 when StartJob was not reached or threw, so there is no job to take back.
    if (jobId_ <= 0) {
        return;
    }
    // Neither step throws. The print already failed or was cancelled, and that is what the user is
    // told; a job the spooler refuses to delete stays visible in the queue's own list.
    printer_->Abort();
    printer_->DeleteJob(jobId_);
}

}
