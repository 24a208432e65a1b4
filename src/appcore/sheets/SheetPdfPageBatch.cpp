// Sheet pages of a PDF export built and finished on worker threads, taken in page order.
#include "appcore/sheets/SheetPdfPageBatch.h"

#include "appcore/sheets/SheetRendering.h"
#include "appcore/work/ProgramWorkers.h"
#include "core/json/Json.h"
#include "rendering/pdf/PdfPageWriter.h"
#include "rendering/session/TextShaper.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace Tamsel {

SheetPdfPageBatch::SheetPdfPageBatch(
    std::int32_t first, std::int32_t count, SheetOf sheetOf, bool withSheetPaper, BatchThreads shape)
    : next_(first)
    , batch_(ProgramWorkers::Threads(), first, count,
          [sheetOf = std::move(sheetOf), withSheetPaper, workers = shape.WorkersFor(count)] {
              // The thread's own session, released when the thread's last page is made.
              auto shaper = std::make_shared<TextShaper>(workers);
              return [sheetOf, withSheetPaper, shaper](std::int32_t page) {
                  // The scene and its pictures are given back as soon as the page is written.
                  const std::unique_ptr<Scene> scene = SheetRendering::Build(sheetOf(page), shaper.get(), withSheetPaper);
                  return Orvane::Rendering::PdfPageWriter::Write(*scene);
              };
          },
          shape)
{
}

Orvane::Rendering::PdfPage SheetPdfPageBatch::Page(std::int32_t page)
{
    if (page != next_) {
        throw std::logic_error("sheet page " + std::to_string(page) + " asked before page " + std::to_string(next_));
    }
    ++next_;
    return batch_.Take();
}

}
