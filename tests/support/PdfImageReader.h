// The page images of the program's image PDFs, decoded from the file's own bytes: the exact pixels
// each page holds, which no renderer's resampling or colour conversion touches.
#pragma once

#include "support/RgbPicture.h"

#include <string>
#include <vector>

namespace TestSupport {

// Follows the trailer, the cross-reference table, the page tree and each page's one image XObject
// (8-bit DeviceRGB, Flate, rows filtered None or Up), and checks on the way that every table entry points at its object.
// Reads only the plain object syntax these files use; std::runtime_error for anything else.
std::vector<RgbPicture> ReadPdfPageImages(const std::string& pdf);

}
