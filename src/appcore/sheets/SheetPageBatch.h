// Sheet page scenes built ahead on worker threads, each thread with a shaper of its own, and handed
// to the one writer in page order.
#pragma once

#include "appcore/work/OrderedBatch.h"
#include "core/json/JsonFwd.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Tamsel {

// The pages are those a one-thread run gives with SheetRendering::Build, a new budget per page; the
// writer asks for them in order (a PDF pipeline or a print document). Made and used on one thread.
class SheetPageBatch {
public:
    // The sheet of page `page`; called on the worker threads, so safe from any thread.
    using SheetOf = std::function<Orvane::Core::Json(std::int32_t page)>;

    // Pages first..first + count - 1 of the program's worker threads. Throws WorkRefusedError when
    // they shut down.
    SheetPageBatch(std::int32_t first, std::int32_t count, SheetOf sheetOf, bool withSheetPaper, BatchThreads shape = {});

    // The scene of `page`, which must be the next one in order; rethrows its failure.
    std::unique_ptr<Scene> Page(std::int32_t page);

    // What one worker thread of `workers` builds pages with: a shaper of its own, released with it.
    static std::function<std::unique_ptr<Scene>(std::int32_t page)> WorkerPages(
        const SheetOf& sheetOf, bool withSheetPaper, std::int32_t workers);

private:
    std::int32_t next_;
    OrderedBatch<std::unique_ptr<Scene>> batch_;
};

}
