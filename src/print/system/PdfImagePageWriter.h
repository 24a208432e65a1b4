// PDF pages that each hold one image at the printer's resolution, written as they come.
#pragma once

#include "print/system/CheckedPageWriter.h"
#include "print/system/CountingSink.h"
#include "print/system/FlateStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::Print {

// Objects: 1 the catalog, 2 the page tree (written last, when its pages are known), then four per
// page: the page, its content stream, its image and the image's length (known only once the
// compressed image has been written).
class PdfImagePageWriter final : public CheckedPageWriter {
public:
    explicit PdfImagePageWriter(SystemPageSink sink);

private:
    void BeginPage(const SystemPageGeometry& page) override;
    void PutRows(const unsigned char* bgra, std::int32_t rows, std::int32_t stride) override;
    void CompletePage() override;
    void CompleteDocument() override;

    // Records the object's offset and writes its opening line.
    void StartObject(std::uint32_t number);

    CountingSink out_;
    FlateStream flate_;
    // Byte offset of each object by its number; object 0 is the free list's head.
    std::vector<std::uint64_t> offsets_;
    std::string pageTree_;
    std::uint32_t pageCount_ = 0;
    std::uint32_t imageLengthObject_ = 0;
    std::uint64_t imageStart_ = 0;
    std::int32_t width_ = 0;
    // The row being written and the one above it, as RGB, and their difference with its filter byte.
    std::vector<unsigned char> rgbRow_;
    std::vector<unsigned char> previousRow_;
    std::vector<unsigned char> predictedRow_;
};

}
