// The page program's reading and drawing of one PDF page with Poppler.
#pragma once

#include "platform/pdf/PdfPageFacts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::PdfPages {

struct DrawnPage {
    Platform::PdfPageFacts Facts;
    // Empty when only the facts were asked for.
    std::vector<unsigned char> Png;
};

// The page's facts, checked; with `longest` above 0 also its PNG, exactly the size PdfPictureSize
// gives, transparent where the page paints nothing. Fails with PdfPageError.
DrawnPage ReadPopplerPage(const std::string& file, std::int32_t page, std::int32_t longest);

}
