// The page program's reading and drawing of one PDF page with Poppler.
#pragma once

#include "platform/pdf/PdfPageFacts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace poppler {
class document;
}

namespace Orvane::PdfPages {

struct DrawnPage {
    Platform::PdfPageFacts Facts;
    // Empty when only the facts were asked for; grey pixels for PopplerGreyPages.
    std::vector<unsigned char> Picture;
};

// The page's facts, checked; with `longest` above 0 also its PNG, exactly the size PdfPictureSize
// gives, transparent where the page paints nothing. Fails with PdfPageError.
DrawnPage ReadPopplerPage(const std::string& file, std::int32_t page, std::int32_t longest);

// One document opened once for many pages drawn grey: for code files, where a page is only read
// for its symbols and one draw on white paper is all the reader needs.
class PopplerGreyPages {
public:
    // Unreadable or Encrypted as PdfPageError.
    explicit PopplerGreyPages(const std::string& file);
    ~PopplerGreyPages();
    PopplerGreyPages(const PopplerGreyPages&) = delete;
    PopplerGreyPages& operator=(const PopplerGreyPages&) = delete;

    // The page's facts and its 8-bit grey pixels (rows without padding, exactly PdfPictureSize),
    // drawn on white paper. Fails with PdfPageError.
    DrawnPage Draw(std::int32_t page, std::int32_t longest) const;

private:
    std::unique_ptr<poppler::document> document_;
};

}
