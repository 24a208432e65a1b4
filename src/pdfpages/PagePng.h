// PNG bytes of the drawn page: encoding a premultiplied raster, and bringing a picture to the exact
// size asked for.
#pragma once

#include <cstdint>
#include <vector>

namespace Orvane::PdfPages {

// The PNG of one page drawn twice, on white and on black paper: rows of opaque 32-bit native-endian
// ARGB pixels `stride` bytes apart. What the black paper shows is the page's colour times its
// coverage; the difference between the two papers is what the page leaves uncovered.
std::vector<unsigned char> EncodeFromPapers(
    const unsigned char* onWhite, const unsigned char* onBlack, int width, int height, int stride);

// The PNG unchanged when its header already gives width × height; otherwise decoded, drawn scaled
// onto a transparent raster of exactly that size and encoded again. BadImage for anything that is
// not a readable PNG.
std::vector<unsigned char> ToRequestedSize(const std::vector<unsigned char>& png, std::int32_t width, std::int32_t height);

}
