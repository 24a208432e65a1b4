// The sheets' PDF, written from the UI thread while its pages are built on workers.
#include "mainwindow/output/sheets/SheetPdf.h"

#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/sheets/SheetPdfPageBatch.h"
#include "rendering/pdf/OutputFormats.h"
#include "rendering/pdf/PdfScheduler.h"
#include "output/ExportDestination.h"
#include "toolkit/dialogs/files/FileChoice.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// The UI loop turns after every page, so that the progress window updates and hears "Отмена"; the
// writer's correction pass runs on a thread of its own while the loop keeps turning.
class EventLoopScheduler final : public Orvane::Rendering::IPdfScheduler {
public:
    void Yield() override { QCoreApplication::processEvents(); }

    void RunInBackground(const std::function<void()>& work) override
    {
        std::exception_ptr failure;
        std::atomic<bool> done = false;
        std::jthread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
        });
        while (!done) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        worker.join();
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

}

QCoro::Task<std::optional<Paths::Selection>> SheetPdf::ChoosePdf(UiContext& context, QWidget* owner)
{
    FileQuestion question {.Id = "sheet-export-pdf",
        .Title = ProgressTitle,
        .FilterName = {},
        .Patterns = {},
        .Folder = {},
        .Name = "Листы.pdf",
        .Suffix = "pdf"};
    co_return co_await ExportDestination::ChooseFile(context, owner, std::move(question));
}

std::vector<unsigned char> SheetPdf::Bytes(const std::vector<Json>& sheets, const OutputProgress::Report& report, std::stop_token stop)
{
    const auto count = static_cast<std::int32_t>(sheets.size());
    // The workers read their own copy: the caller's sheets may go while a late page is still built.
    SheetPdfPageBatch batch(0, count, [copies = std::make_shared<const std::vector<Json>>(sheets)](std::int32_t page) {
        return copies->at(std::size_t(page));
    }, true);
    EventLoopScheduler scheduler;
    return OutputFormats::PDFPagesAsync(
        count, [&batch](std::int32_t page) { return batch.Page(page); }, scheduler, std::move(stop), report);
}

QCoro::Task<bool> SheetPdf::ExportSheetPdf(UiContext& context, QWidget* owner, std::vector<Json> sheets,
    Paths::Selection selection, ExportNumbering& numbering, OutputProgress::Status status)
{
    const auto total = static_cast<std::int32_t>(sheets.size());
    OutputProgress::Work<std::vector<unsigned char>> work = [&sheets](OutputProgress::Report report, std::stop_token stop)
        -> QCoro::Task<std::vector<unsigned char>> { co_return Bytes(sheets, report, std::move(stop)); };
    std::string title = ProgressTitle;
    const std::optional<std::vector<unsigned char>> bytes = co_await OutputProgress::WithOutputProgress(
        context, owner, std::move(title), total, std::move(work), {}, std::move(status));
    if (!bytes) {
        co_return false;
    }
    const PublicationState written = ZiverFileExport::WritePrepared(numbering, selection, *bytes);
    if (written == PublicationState::Uncertain) {
        ZiverFileExport::FinishAccounting(numbering);
    }
    co_return written != PublicationState::NotPublished;
}

}
