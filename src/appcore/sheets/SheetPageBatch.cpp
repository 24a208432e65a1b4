// Sheet page scenes built on worker threads, each with its own shaper, taken in page order.
#include "appcore/sheets/SheetPageBatch.h"

#include "appcore/sheets/SheetRendering.h"
#include "appcore/work/ProgramWorkers.h"
#include "core/json/Json.h"
#include "rendering/session/TextShaper.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace Tamsel {

SheetPageBatch::SheetPageBatch(
    std::int32_t first, std::int32_t count, SheetOf sheetOf, bool withSheetPaper, BatchThreads shape)
    : next_(first)
    , batch_(ProgramWorkers::Threads(), first, count,
          [sheetOf = std::move(sheetOf), withSheetPaper, workers = shape.WorkersFor(count)] {
              return WorkerPages(sheetOf, withSheetPaper, workers);
          },
          shape)
{
}

std::function<std::unique_ptr<Scene>(std::int32_t)> SheetPageBatch::WorkerPages(
    const SheetOf& sheetOf, bool withSheetPaper, std::int32_t workers)
{
    // The thread's own session, released when the thread's last page is made.
    auto shaper = std::make_shared<TextShaper>(workers);
    return [sheetOf, withSheetPaper, shaper](std::int32_t page) {
        return SheetRendering::Build(sheetOf(page), shaper.get(), withSheetPaper);
    };
}

std::unique_ptr<Scene> SheetPageBatch::Page(std::int32_t page)
{
    if (page != next_) {
        throw std::logic_error("sheet page " + std::to_string(page) + " asked before page " + std::to_string(next_));
    }
    ++next_;
    return batch_.Take();
}

}
