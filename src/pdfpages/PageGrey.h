// The grey pixels of a page drawn on opaque paper, for readers that only look for dark marks.
#pragma once

#include <vector>

namespace Orvane::PdfPages {

// Rows of opaque 32-bit native-endian ARGB pixels `stride` bytes apart, as 0.299 R + 0.587 G +
// 0.114 B rounded (halves to the even value), one byte a pixel, rows without padding.
std::vector<unsigned char> GreyFromOpaque(const unsigned char* pixels, int width, int height, int stride);

}
