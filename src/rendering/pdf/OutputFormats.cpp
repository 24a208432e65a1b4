// The application's entry to every output format, with the PDF environment in the private data root.
#include "rendering/pdf/OutputFormats.h"

#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"
#include "rendering/pdf/OutputDispatch.h"

namespace Tamsel {

// Joins the format code to the application's private data root. The public calls hand a factory to
// OutputDispatch or PdfPipeline, and the environments it makes supply a new temporary path under
// that root.
std::string OutputFormats::PdfEnvironment::PrepareTemporaryPath()
{
    namespace Platform = Orvane::Platform;
    // The start sequence makes the runtime folders; whatever is missing of them is made here, each
    // level checked for links before it is used.
    std::string folder = Paths::Root();
    for (const std::string_view level : {"runtime", "temp"}) {
        // The path grows a level at a time: root, then "runtime", then "runtime/temp". Each level
        // is checked before it is made, so nothing is created through a link.
        folder = Platform::PathText::Join(folder, level);
        Paths::NoLinks(folder);
        Platform::FolderCreation::CreateMissing(folder);
    }
    // Looks again after the last folder was made, as the check in the loop came before that. Only
    // a path is returned; the file itself is not created here.
    Paths::NoLinks(folder);
    return Platform::PathText::Join(folder, "pdf-" + Orvane::Core::GuidText::NewCompact() + ".tmp");
}

Orvane::Rendering::PdfEnvironmentFactory OutputFormats::EnvironmentFactory()
{
    // Makes a new environment on each call, so documents share none.
    return [] { return std::make_unique<PdfEnvironment>(); };
}

std::vector<unsigned char> OutputFormats::PDF(std::span<const Scene* const> scenes)
{
    return Orvane::Rendering::OutputDispatch::PDF(scenes, EnvironmentFactory());
}

std::vector<unsigned char> OutputFormats::PDFPagesAsync(std::int32_t pageCount,
    const Orvane::Rendering::PdfPipeline::FinishedPageProvider& pages, Orvane::Rendering::IPdfScheduler& scheduler,
    std::stop_token cancellation, std::function<void(std::int32_t)> progress,
    std::function<void(Orvane::Platform::ReadWriteFile&)> opened)
{
    Orvane::Rendering::PdfPipeline::Request request;
    request.PageCount = pageCount;
    request.FinishedPages = pages;
    request.Environment = EnvironmentFactory();
    // Only the address is stored, so the scheduler must live until PdfFile returns. The finished
    // bytes are this call's result, so despite its name it comes back only when the document is
    // done.
    request.Background = &scheduler;
    request.Cancellation = std::move(cancellation);
    request.Progress = std::move(progress);
    request.Opened = std::move(opened);
    return Orvane::Rendering::PdfPipeline::PdfFile(request);
}

std::vector<unsigned char> OutputFormats::Bytes(const Scene& scene, std::string_view format, std::int32_t dpi)
{
    // The factory is passed for every format, but only the "pdf" branch uses it; pictures and SVG
    // need no temporary file.
    return Orvane::Rendering::OutputDispatch::Bytes(scene, format, dpi, EnvironmentFactory());
}

}
