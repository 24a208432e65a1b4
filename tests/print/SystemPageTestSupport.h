// The pages of the system page writer tests: their geometry, their pixels, and a document of them
// written band by band into memory.
#pragma once

#include "core/measures/Units.h"
#include "print/system/SystemPageWriter.h"
#include "rendering/export/DibRaster.h"
#include "support/RgbPicture.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace SystemPageTestSupport {

using Orvane::Print::SystemPageGeometry;

// A page as the printing loop makes it: its raster size from the rendering library's page size.
inline SystemPageGeometry Page(double widthMM, double heightMM, double dpiX, double dpiY, double marginMM)
{
    const auto pixels = Orvane::Rendering::DibRaster::PrintPixels(
        Orvane::Core::MMToPoints(widthMM), Orvane::Core::MMToPoints(heightMM), dpiX, dpiY);
    return { .WidthMM = widthMM, .HeightMM = heightMM, .DpiX = dpiX, .DpiY = dpiY, .PixelWidth = pixels.Width,
        .PixelHeight = pixels.Height, .MarginLeftMM = marginMM, .MarginTopMM = marginMM,
        .MarginRightMM = marginMM, .MarginBottomMM = marginMM };
}

inline SystemPageGeometry A4At300()
{
    return Page(210, 297, 300, 300, 4.2);
}

inline SystemPageGeometry LabelAt203()
{
    return Page(58, 40, 203, 203, 0);
}

// Cells of 8 × 4 pixels, each of its own colour, different on every page: compressible like a
// printed page, yet a pixel moved, lost or swapped in colour order shows.
inline void PatternPixel(std::int32_t page, std::int32_t x, std::int32_t y, unsigned char* rgb)
{
    std::uint32_t cell = static_cast<std::uint32_t>(x / 8) * 73856093u ^ static_cast<std::uint32_t>(y / 4) * 19349663u
        ^ static_cast<std::uint32_t>(page + 1) * 83492791u;
    cell *= 2654435761u;
    rgb[0] = static_cast<unsigned char>(cell >> 24);
    rgb[1] = static_cast<unsigned char>(cell >> 16);
    rgb[2] = static_cast<unsigned char>(cell >> 8);
}

inline TestSupport::RgbPicture PatternPicture(std::int32_t page, const SystemPageGeometry& geometry)
{
    TestSupport::RgbPicture picture { geometry.PixelWidth, geometry.PixelHeight, {} };
    picture.Rgb.resize(std::size_t(3) * geometry.PixelWidth * geometry.PixelHeight);
    unsigned char* rgb = picture.Rgb.data();
    for (std::int32_t y = 0; y < geometry.PixelHeight; ++y) {
        for (std::int32_t x = 0; x < geometry.PixelWidth; ++x, rgb += 3) {
            PatternPixel(page, x, y, rgb);
        }
    }
    return picture;
}

// Rows firstRow onwards of the page's pattern as opaque BGRA, `padding` spare bytes after each row.
inline std::vector<unsigned char> PatternBand(std::int32_t page, const SystemPageGeometry& geometry,
    std::int32_t firstRow, std::int32_t rows, std::int32_t padding)
{
    const std::int32_t stride = 4 * geometry.PixelWidth + padding;
    std::vector<unsigned char> band(std::size_t(stride) * rows, 0x5a);
    for (std::int32_t row = 0; row < rows; ++row) {
        unsigned char* bgra = band.data() + std::size_t(stride) * row;
        for (std::int32_t x = 0; x < geometry.PixelWidth; ++x, bgra += 4) {
            unsigned char rgb[3];
            PatternPixel(page, x, firstRow + row, rgb);
            bgra[0] = rgb[2];
            bgra[1] = rgb[1];
            bgra[2] = rgb[0];
            bgra[3] = 255;
        }
    }
    return band;
}

// A small label at twice the resolution across as down: a page that mixes up the axes shows.
inline SystemPageGeometry TagAt300By150()
{
    return Page(30, 20, 300, 150, 0);
}

// A page of the document and the rows of its bands.
struct DocumentPage {
    SystemPageGeometry Geometry;
    std::int32_t BandRows = 0;
};

// The mixed document: an A4 sheet in full bands, a label in bands of an odd height and a tag of
// another resolution across than down in bands of one row, each band's rows with spare bytes
// after them, as a stride allows.
inline std::vector<DocumentPage> MixedDocument()
{
    return { { A4At300(), 512 }, { LabelAt203(), 37 }, { TagAt300By150(), 1 } };
}

// Writes every page band by band; `afterPage` sees the sink's bytes after each page ends.
template <typename AfterPage>
void WriteDocument(Orvane::Print::SystemPageWriter& writer, const std::vector<DocumentPage>& pages, AfterPage afterPage)
{
    for (std::int32_t index = 0; index < static_cast<std::int32_t>(pages.size()); ++index) {
        const DocumentPage& page = pages[index];
        writer.StartPage(page.Geometry);
        for (std::int32_t first = 0; first < page.Geometry.PixelHeight; first += page.BandRows) {
            const std::int32_t rows = std::min(page.BandRows, page.Geometry.PixelHeight - first);
            const std::int32_t padding = 4 * (index + 1);
            const auto band = PatternBand(index, page.Geometry, first, rows, padding);
            writer.WriteRows(band.data(), rows, 4 * page.Geometry.PixelWidth + padding);
        }
        writer.EndPage();
        afterPage(index);
    }
    writer.Finish();
}

// A sink into memory.
inline Orvane::Print::SystemPageSink Into(std::string& bytes)
{
    return [&bytes](std::span<const std::byte> piece) {
        bytes.append(reinterpret_cast<const char*>(piece.data()), piece.size());
    };
}

}
