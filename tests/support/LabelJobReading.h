// The printer's 1-bit picture read back out of TSPL and ZPL label job bytes, the symbols in such a
// picture read by zxing-cpp, an independent reader, and the widths of its bars. Header only: for
// test programs that link the print library and zxing-cpp.
#pragma once

#include "print/jobs/MonoRaster.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace LabelJobReading {

inline std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The integers of a comma list from `from` on, up to `count` of them; `end` is left after the last comma.
inline std::vector<std::int32_t> Integers(const std::string& text, std::size_t from, int count, std::size_t& end)
{
    std::vector<std::int32_t> values;
    end = from;
    for (int i = 0; i < count; ++i) {
        const std::size_t comma = text.find(',', end);
        values.push_back(std::stoi(text.substr(end, comma - end)));
        end = comma + 1;
    }
    return values;
}

// The raster a TSPL job sends: "BITMAP x,y,rowBytes,height,mode," then the bytes, flipped back when the
// printer prints a 0 bit black.
inline Orvane::Print::MonoRaster TsplBitmap(const std::vector<unsigned char>& job, std::int32_t width, bool oneIsBlack)
{
    const std::string text = Text(job);
    std::size_t data = 0;
    const auto values = Integers(text, text.find("BITMAP ") + 7, 5, data);
    std::vector<unsigned char> bits(job.begin() + std::ptrdiff_t(data),
        job.begin() + std::ptrdiff_t(data) + std::ptrdiff_t(values[2]) * values[3]);
    for (unsigned char& byte : bits) {
        byte = oneIsBlack ? byte : static_cast<unsigned char>(~byte);
    }
    return Orvane::Print::MonoRaster(width, values[3], bits);
}

// One label of a TSPL job: its bytes from its BITMAP command to its PRINT line, and the copies that line asks for.
struct TsplLabel {
    std::vector<unsigned char> Job;
    std::int32_t Copies = 0;
};

// The labels of a TSPL job (or of several jobs one after another), walked bitmap by bitmap so that
// bitmap bytes are never read as commands. Fails when a bitmap is not followed by its PRINT line.
inline std::vector<TsplLabel> TsplLabels(const std::string& job)
{
    static const std::string print = "\r\nPRINT 1,";
    std::vector<TsplLabel> labels;
    for (std::size_t at = job.find("BITMAP "); at != std::string::npos; at = job.find("BITMAP ", at)) {
        std::size_t data = 0;
        const auto values = Integers(job, at + 7, 5, data);
        const std::size_t end = data + std::size_t(values[2]) * std::size_t(values[3]);
        const std::size_t lineEnd = job.find("\r\n", end + print.size());
        if (job.compare(end, print.size(), print) != 0 || lineEnd == std::string::npos) {
            throw std::runtime_error("a TSPL bitmap without its PRINT line");
        }
        labels.push_back({std::vector<unsigned char>(job.begin() + std::ptrdiff_t(at), job.begin() + std::ptrdiff_t(lineEnd)),
            std::stoi(job.substr(end + print.size(), lineEnd - end - print.size()))});
        at = lineEnd;
    }
    return labels;
}

// The raster of a ZPL "^GFA,total,total,rowBytes," field: one line of hex digits a row.
inline Orvane::Print::MonoRaster ZplGraphic(const std::vector<unsigned char>& job, std::int32_t width)
{
    const std::string text = Text(job);
    std::size_t data = 0;
    const auto values = Integers(text, text.find("^GFA,") + 5, 3, data);
    const std::string hex = text.substr(data, text.find("^FS", data) - data);
    std::vector<unsigned char> bits;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        if (hex[i] == '\r' || hex[i] == '\n') {
            continue;
        }
        bits.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        ++i;
    }
    if (bits.size() != std::size_t(values[0])) {
        throw std::runtime_error("graphic field size differs from its header");
    }
    return Orvane::Print::MonoRaster(width, values[0] / values[2], bits);
}

// The symbol of the format that zxing-cpp finds in the raster, or none.
inline ZXing::Result ReadSymbol(const Orvane::Print::MonoRaster& raster, ZXing::BarcodeFormat format)
{
    std::vector<unsigned char> luminance;
    for (int y = 0; y < raster.Height(); ++y) {
        for (int x = 0; x < raster.Width(); ++x) {
            luminance.push_back(raster.Black(x, y) ? 0 : 255);
        }
    }
    const ZXing::ImageView image(luminance.data(), raster.Width(), raster.Height(), ZXing::ImageFormat::Lum);
    return ZXing::ReadBarcode(image, ZXing::DecodeHints().setFormats(format));
}

// The text of that symbol, or "unreadable".
inline std::string ReadBack(const Orvane::Print::MonoRaster& raster, ZXing::BarcodeFormat format)
{
    const ZXing::Result result = ReadSymbol(raster, format);
    return result.isValid() ? result.text() : "unreadable";
}

// The widths in dots of the bars and spaces along one row, from its first black dot to its last.
inline std::vector<std::int32_t> RowRuns(const Orvane::Print::MonoRaster& raster, std::int32_t row)
{
    std::vector<std::int32_t> runs;
    std::int32_t x = 0;
    while (x < raster.Width() && !raster.Black(x, row)) {
        ++x;
    }
    std::int32_t last = raster.Width() - 1;
    while (last >= x && !raster.Black(last, row)) {
        --last;
    }
    for (std::int32_t start = x; x <= last; start = x) {
        const bool black = raster.Black(x, row);
        while (x <= last && raster.Black(x, row) == black) {
            ++x;
        }
        runs.push_back(x - start);
    }
    return runs;
}

// Empty when the row crosses bars and each bar and space along it is a whole number of the
// narrowest one, that is of whole modules; else the widths in dots, for the failure message.
inline std::string UnevenRuns(const Orvane::Print::MonoRaster& raster, std::int32_t row)
{
    const std::vector<std::int32_t> runs = RowRuns(raster, row);
    if (runs.empty()) {
        return "no bars";
    }
    const std::int32_t narrowest = *std::min_element(runs.begin(), runs.end());
    if (std::all_of(runs.begin(), runs.end(), [narrowest](std::int32_t run) { return run % narrowest == 0; })) {
        return {};
    }
    std::string widths;
    for (const std::int32_t run : runs) {
        widths += std::to_string(run) + " ";
    }
    return widths;
}

}
