// Pages streamed into one of the system page formats, band by band: the written bytes go to the
// sink as they are made, so that memory stays bounded by a band whatever the number of pages.
#pragma once

#include "print/system/SystemPageFormat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace Orvane::Print {

// One page: its paper, the printer's resolution, and the page's raster, which covers the whole
// paper from its top-left corner.
struct SystemPageGeometry {
    double WidthMM = 0;
    double HeightMM = 0;
    double DpiX = 0;
    double DpiY = 0;
    std::int32_t PixelWidth = 0;
    std::int32_t PixelHeight = 0;
    // The printer's unprintable edges, for the page header's imageable area.
    double MarginLeftMM = 0;
    double MarginTopMM = 0;
    double MarginRightMM = 0;
    double MarginBottomMM = 0;
};

// Takes every byte the writer makes, in order; may throw, and the throw reaches the writer's caller.
using SystemPageSink = std::function<void(std::span<const std::byte>)>;

// Not safe for use from two threads at once. Steps: (StartPage, WriteRows until the page's rows are
// all written, EndPage) for every page, then Finish. A failed step (a page with no pixels, rows
// beyond the page, a page ended early, a failing sink) throws, and the writer is then unusable.
class SystemPageWriter {
public:
    virtual ~SystemPageWriter() = default;

    static std::unique_ptr<SystemPageWriter> Open(SystemPageFormat format, SystemPageSink sink);

    virtual void StartPage(const SystemPageGeometry& page) = 0;
    // The next rows of the page, top first: `rows` rows of PixelWidth pixels, each 8-bit blue, green,
    // red and alpha (opaque), `stride` bytes apart.
    virtual void WriteRows(const unsigned char* bgra, std::int32_t rows, std::int32_t stride) = 0;
    virtual void EndPage() = 0;
    // Ends the stream: after it the sink has every byte of the document.
    virtual void Finish() = 0;
};

}
