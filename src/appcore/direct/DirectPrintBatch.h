// The per-label command function of a print whose labels are built and drawn ahead on the program's
// worker threads, each thread with a shaper of its own, and written in label order.
#pragma once

#include "appcore/route/ZiverPrintCommands.h"
#include "appcore/route/ZiverPrinterRoute.h"
#include "appcore/work/OrderedBatch.h"
#include "core/json/JsonFwd.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Tamsel {

class DirectPrintBatch {
public:
    // The document of label i (0-based) as it prints; called on the worker threads, so safe from any thread.
    using DocumentOf = std::function<std::shared_ptr<const Orvane::Core::Json>(std::int32_t index)>;

    // Label i of `total` as SceneBuilder::BuildForLabelPrinter builds it at the route's dpi and the
    // route writes it, the setup lines on the first of a batch: the bytes of a one-thread run. The
    // workers start at the first call, from the label asked for, and keep labels ahead as far as a
    // few megabytes of finished labels allow; a label asked for out of order starts them again from it. A label's failure is raised at its
    // call, after every label before it. The function's end (the last copy gone) stops the workers
    // and waits for them.
    static decltype(ZiverPrintCommandsRequest::Label) Label(
        ZiverPrinterRoute route, std::int32_t total, DocumentOf documentOf, BatchThreads shape = {});
};

}
