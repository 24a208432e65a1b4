// The one-shot request file that turns the layer trace on for one per-window context.
#pragma once

#include <string>

namespace Tamsel {

class LayerTraceRequest {
public:
    LayerTraceRequest() = delete;

    static constexpr const char* RelativePath = "runtime/temp/layer-pointer-1128.request";

    // True when a valid request was there; it is used up. A request that is a link, too long or
    // holds anything but "1128" is removed and recorded as a fault, and the trace stays off: a stray
    // file must not keep the program's windows from opening.
    static bool Take();
};

}
