// Sheet pages of a PDF export built and finished on worker threads, content stream and all, and
// handed to the one writer in page order.
#pragma once

#include "appcore/work/OrderedBatch.h"
#include "core/json/JsonFwd.h"
#include "rendering/pdf/PdfPage.h"

#include <cstdint>
#include <functional>

namespace Tamsel {

// The pages are those a one-thread run gives with SheetRendering::Build, a new budget per page and
// a shaper of its own on each thread; each worker also turns its page into the finished page
// (PdfPageWriter), so that the writer only appends objects and a page is the same on any number of
// threads. What waits for the writer is at most InFlight finished pages, never their scenes. Made
// and used on one thread.
class SheetPdfPageBatch {
public:
    // The sheet of page `page`; called on the worker threads, so safe from any thread.
    using SheetOf = std::function<Orvane::Core::Json(std::int32_t page)>;

    // Pages first..first + count - 1 of the program's worker threads. Throws WorkRefusedError when
    // they shut down.
    SheetPdfPageBatch(
        std::int32_t first, std::int32_t count, SheetOf sheetOf, bool withSheetPaper, BatchThreads shape = {});

    // The page `page`, which must be the next one in order; rethrows its failure.
    Orvane::Rendering::PdfPage Page(std::int32_t page);

private:
    std::int32_t next_;
    OrderedBatch<Orvane::Rendering::PdfPage> batch_;
};

}
