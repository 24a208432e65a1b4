// Raster streams read from memory through libcupsimage's reading callback.
#include "support/RasterStreamReader.h"

#include <cups/raster.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace TestSupport {

namespace {

// Hands a raster stream held in a string to libcupsimage and collects its pages. ReadRasterPages
// opens the reader on a MemoryStream, whose position ReadMemory advances, then alternates between
// a header, turned into a RasterPage by PageOf, and that page's rows. The rows must be read in
// full before the next header, as both come from the same position. The string is only referenced,
// so it has to outlive the reader.
struct MemoryStream {
    const std::string& bytes;
    std::size_t position = 0;
};

ssize_t ReadMemory(void* context, unsigned char* buffer, size_t length)
{
    auto& stream = *static_cast<MemoryStream*>(context);
    // The position never passes the size, so the subtraction cannot wrap. With 10 bytes, position
    // 8 and length 4, 2 bytes are taken; the next call returns 0, the end of the stream.
    const std::size_t taken = std::min(length, stream.bytes.size() - stream.position);
    std::memcpy(buffer, stream.bytes.data() + stream.position, taken);
    stream.position += taken;
    return static_cast<ssize_t>(taken);
}

struct Close {
    void operator()(cups_raster_t* raster) const noexcept { cupsRasterClose(raster); }
};

RasterPage PageOf(const cups_page_header2_t& header)
{
    RasterPage page;
    page.PageSize = { header.PageSize[0], header.PageSize[1] };
    page.HWResolution = { header.HWResolution[0], header.HWResolution[1] };
    std::copy(std::begin(header.ImagingBoundingBox), std::end(header.ImagingBoundingBox),
        page.ImagingBoundingBox.begin());
    page.PwgImageBox = { header.cupsInteger[CUPS_RASTER_PWG_ImageBoxLeft], header.cupsInteger[CUPS_RASTER_PWG_ImageBoxTop],
        header.cupsInteger[CUPS_RASTER_PWG_ImageBoxRight], header.cupsInteger[CUPS_RASTER_PWG_ImageBoxBottom] };
    page.BitsPerColor = header.cupsBitsPerColor;
    page.BitsPerPixel = header.cupsBitsPerPixel;
    page.BytesPerLine = header.cupsBytesPerLine;
    page.ColorSpace = header.cupsColorSpace;
    page.ColorOrder = header.cupsColorOrder;
    page.NumCopies = header.NumCopies;
    page.PageSizeName = header.cupsPageSizeName;
    page.Pixels.Width = static_cast<std::int32_t>(header.cupsWidth);
    page.Pixels.Height = static_cast<std::int32_t>(header.cupsHeight);
    return page;
}

}

std::vector<RasterPage> ReadRasterPages(const std::string& stream)
{
    MemoryStream memory { stream };
    // Declared after memory, the reader is closed before the memory it reads from goes, also when
    // a row throws.
    const std::unique_ptr<cups_raster_t, Close> raster(cupsRasterOpenIO(&ReadMemory, &memory, CUPS_RASTER_READ));
    if (!raster) {
        throw std::runtime_error("not a raster stream");
    }
    std::vector<RasterPage> pages;
    cups_page_header2_t header {};
    while (cupsRasterReadHeader2(raster.get(), &header) != 0) {
        RasterPage page = PageOf(header);
        // The product is formed in size_t because both fields are 32 bits wide: 60000 bytes a line
        // times 80000 lines is 4800000000, past the 4294967295 they can hold.
        page.Pixels.Rgb.resize(std::size_t { header.cupsBytesPerLine } * header.cupsHeight);
        for (unsigned row = 0; row < header.cupsHeight; ++row) {
            unsigned char* line = page.Pixels.Rgb.data() + std::size_t { row } * header.cupsBytesPerLine;
            if (cupsRasterReadPixels(raster.get(), line, header.cupsBytesPerLine) != header.cupsBytesPerLine) {
                throw std::runtime_error("raster page cut short at row " + std::to_string(row));
            }
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

}
