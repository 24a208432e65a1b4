// A decoded picture as the samples of a PDF image: colours, and alpha where it is not opaque.
#pragma once

#include "rendering/pdf/PdfPage.h"
#include "rendering/scene/pictures/RasterImage.h"

namespace Orvane::Rendering {

// RGB with the premultiplication divided out, and the alpha as a grey soft mask when any pixel is
// not opaque; both Flate-compressed, rows top to bottom.
PdfPage::Picture PdfPictureData(const RasterImage& image, std::string name, std::string key);

}
