// The PDF of image pages: objects streamed in order, their offsets kept for the cross-reference table.
#include "print/system/PdfImagePageWriter.h"

#include "core/measures/Units.h"
#include "print/system/RgbRow.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

namespace Orvane::Print {

namespace {

constexpr std::uint32_t CatalogObject = 1;
constexpr std::uint32_t PageTreeObject = 2;
constexpr std::uint32_t ObjectsPerPage = 4;
// Each image row is stored as its difference from the row above (the PNG "Up" filter, announced by
// its byte before the row): white paper and vertical bars become runs of zeros, which deflate
// packs far tighter than the pixels themselves.
constexpr unsigned char PngUpFilter = 2;

// A PDF real: fixed notation (PDF has no exponents), trailing zeros dropped.
std::string PdfNumber(double value)
{
    std::array<char, 64> text {};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 4).ptr;
    std::string number(text.data(), end);
    if (number.find('.') != std::string::npos) {
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') {
            number.pop_back();
        }
    }
    return number == "-0" ? "0" : number;
}

std::string Reference(std::uint32_t object)
{
    return std::to_string(object) + " 0 R";
}

}

PdfImagePageWriter::PdfImagePageWriter(SystemPageSink sink)
    : out_(std::move(sink))
    , offsets_(PageTreeObject + 1, 0)
{
    // The comment of bytes above 127 marks the file as binary for programs that guess.
    out_.Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    StartObject(CatalogObject);
    out_.Write("<< /Type /Catalog /Pages " + Reference(PageTreeObject) + " >>\nendobj\n");
}

void PdfImagePageWriter::StartObject(std::uint32_t number)
{
    offsets_.at(number) = out_.Offset();
    out_.Write(std::to_string(number) + " 0 obj\n");
}

void PdfImagePageWriter::BeginPage(const SystemPageGeometry& page)
{
    const auto pageObject = static_cast<std::uint32_t>(offsets_.size());
    const std::uint32_t contentObject = pageObject + 1;
    const std::uint32_t imageObject = pageObject + 2;
    imageLengthObject_ = pageObject + 3;
    offsets_.resize(offsets_.size() + ObjectsPerPage, 0);

    const double paperWidth = Core::MMToPoints(page.WidthMM);
    const double paperHeight = Core::MMToPoints(page.HeightMM);
    // One image pixel on one device pixel, from the paper's top-left corner; the raster's last
    // partial pixel may reach past the paper's edge.
    const double imageWidth = page.PixelWidth / Core::DotsPerPoint(page.DpiX);
    const double imageHeight = page.PixelHeight / Core::DotsPerPoint(page.DpiY);
    const std::string content = "q " + PdfNumber(imageWidth) + " 0 0 " + PdfNumber(imageHeight) + " 0 "
        + PdfNumber(paperHeight - imageHeight) + " cm /Im0 Do Q\n";

    StartObject(pageObject);
    out_.Write("<< /Type /Page /Parent " + Reference(PageTreeObject) + " /MediaBox [0 0 " + PdfNumber(paperWidth)
        + " " + PdfNumber(paperHeight) + "] /Resources << /XObject << /Im0 " + Reference(imageObject)
        + " >> >> /Contents " + Reference(contentObject) + " >>\nendobj\n");
    StartObject(contentObject);
    out_.Write("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n");
    StartObject(imageObject);
    out_.Write("<< /Type /XObject /Subtype /Image /Width " + std::to_string(page.PixelWidth) + " /Height "
        + std::to_string(page.PixelHeight) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"
        + " /DecodeParms << /Predictor 12 /Colors 3 /BitsPerComponent 8 /Columns " + std::to_string(page.PixelWidth)
        + " >> /Length " + Reference(imageLengthObject_) + " >>\nstream\n");
    imageStart_ = out_.Offset();

    pageTree_ += (pageCount_ == 0 ? "" : " ") + Reference(pageObject);
    ++pageCount_;
    width_ = page.PixelWidth;
    // The row above the first is all zeros, so the first row's differences are its own bytes.
    rgbRow_.assign(3 * static_cast<std::size_t>(width_), 0);
    previousRow_.assign(rgbRow_.size(), 0);
    predictedRow_.assign(1 + rgbRow_.size(), PngUpFilter);
}

void PdfImagePageWriter::PutRows(const unsigned char* bgra, std::int32_t rows, std::int32_t stride)
{
    for (std::int32_t row = 0; row < rows; ++row, bgra += stride) {
        BgraRowToRgb(bgra, width_, rgbRow_.data());
        for (std::size_t i = 0; i < rgbRow_.size(); ++i) {
            predictedRow_[1 + i] = static_cast<unsigned char>(rgbRow_[i] - previousRow_[i]);
        }
        flate_.Compress(predictedRow_, out_);
        std::swap(rgbRow_, previousRow_);
    }
}

void PdfImagePageWriter::CompletePage()
{
    flate_.End(out_);
    const std::uint64_t imageLength = out_.Offset() - imageStart_;
    out_.Write("\nendstream\nendobj\n");
    StartObject(imageLengthObject_);
    out_.Write(std::to_string(imageLength) + "\nendobj\n");
}

void PdfImagePageWriter::CompleteDocument()
{
    StartObject(PageTreeObject);
    out_.Write("<< /Type /Pages /Kids [" + pageTree_ + "] /Count " + std::to_string(pageCount_) + " >>\nendobj\n");

    const std::uint64_t tableOffset = out_.Offset();
    std::string table = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    // Each entry is exactly 20 bytes, its end of line a space and a line feed.
    std::array<char, 21> entry {};
    for (std::size_t object = 1; object < offsets_.size(); ++object) {
        std::snprintf(entry.data(), entry.size(), "%010llu 00000 n \n",
            static_cast<unsigned long long>(offsets_[object]));
        table.append(entry.data(), 20);
    }
    table += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + Reference(CatalogObject)
        + " >>\nstartxref\n" + std::to_string(tableOffset) + "\n%%EOF\n";
    out_.Write(table);
}

}
