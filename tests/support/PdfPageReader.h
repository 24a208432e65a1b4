// The pages of a PDF as Poppler sees them: their size, and each drawn at a chosen resolution.
#pragma once

#include "support/RgbPicture.h"

#include <string>
#include <vector>

namespace TestSupport {

struct PdfPageSize {
    double WidthPoints = 0;
    double HeightPoints = 0;
};

// The media box of every page; std::runtime_error when Poppler cannot open the document.
std::vector<PdfPageSize> ReadPdfPageSizes(const std::string& pdf);

// Page `index` drawn by Poppler without anti-aliasing at the resolution, over white.
RgbPicture RenderPdfPage(const std::string& pdf, int index, double dpiX, double dpiY);

}
