// A PDF document of finished pages, written in order into the capped stream.
#pragma once

#include "rendering/pdf/PdfCappedStream.h"
#include "rendering/pdf/PdfPage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Orvane::Rendering {

// PDF 1.4 with a classic cross-reference table, as the page-box correction reads it: each page
// object with its whole-point /MediaBox from 0 0, one /Contents reference and its resources in an
// object of their own; the creator and producer "Ziver Quorin" and no date. A form or picture that
// several pages name is one object: forms by their outline (PdfOutlineSet), pictures by their key,
// opacities by value.
// Only offsets and numbers are worked out here; the pages come finished (PdfPageWriter).
class PdfDocumentWriter {
public:
    // Writes the header.
    explicit PdfDocumentWriter(Tamsel::PdfCappedStream& stream);

    PdfDocumentWriter(const PdfDocumentWriter&) = delete;
    PdfDocumentWriter& operator=(const PdfDocumentWriter&) = delete;

    void Add(const PdfPage& page);
    // The page tree, the catalogue, the information, the table and the trailer.
    void Close();

    // What is kept until the document is closed: the outline of every form written, to know it again.
    std::int64_t HeldBytes() const noexcept { return forms_.HeldBytes() + heldBytes_; }

private:
    std::int32_t NewObject();
    void BeginObject(std::int32_t object);
    void WriteStream(std::int32_t object, std::string_view dictionary, std::string_view data);
    void Write(std::string_view text);

    std::int32_t Form(const PdfPage::Form& form);
    std::int32_t Picture(const PdfPage::Picture& picture);
    std::int32_t Opacity(double alpha);

    Tamsel::PdfCappedStream& stream_;
    // Offsets by object number; object 0 is the free list's head, 1 the page tree.
    std::vector<std::int64_t> offsets_;
    std::vector<std::int32_t> pages_;
    // The forms written, by their outline; objects by index.
    PdfOutlineSet forms_;
    std::vector<std::int32_t> formObjects_;
    std::unordered_map<std::string, std::int32_t> pictures_;
    std::unordered_map<double, std::int32_t> opacities_;
    std::int64_t heldBytes_ = 0;
};

}
