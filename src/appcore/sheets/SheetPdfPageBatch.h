// Sheet pages of a PDF export finished on worker threads, content stream and all, and handed to
// the one writer in page order.
#pragma once

#include "appcore/sheets/SheetPageBatch.h"
#include "rendering/pdf/PdfPage.h"

namespace Tamsel {

// Each worker builds its page's scene as SheetPageBatch does and turns it into the finished page
// (PdfPageWriter), so that the writer only appends objects; a page is the same on any number of
// threads. What waits for the writer is at most InFlight finished pages, never their scenes. Made
// and used on one thread.
class SheetPdfPageBatch {
public:
    // Pages first..first + count - 1 of the program's worker threads. Throws WorkRefusedError when
    // they shut down.
    SheetPdfPageBatch(std::int32_t first, std::int32_t count, SheetPageBatch::SheetOf sheetOf, bool withSheetPaper,
        BatchThreads shape = {});

    // The page `page`, which must be the next one in order; rethrows its failure.
    Orvane::Rendering::PdfPage Page(std::int32_t page);

private:
    std::int32_t next_;
    OrderedBatch<Orvane::Rendering::PdfPage> batch_;
};

}
