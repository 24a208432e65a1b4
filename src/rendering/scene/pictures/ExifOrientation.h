// The EXIF orientation of a JPEG picture: how the stored pixels must be turned to be shown upright.
#pragma once

#include <cstdint>
#include <span>

namespace Orvane::Rendering::ExifOrientation {

// Whether an APP1 payload is an EXIF block: it begins with "Exif\0\0".
bool HoldsExif(std::span<const unsigned char> payload);

// The orientation tag (0x0112) of IFD0 in the payload of an APP1 segment ("Exif\0\0" and a TIFF
// structure in either byte order): 1 to 8, and 1 when the payload is no EXIF block, is damaged,
// lacks the tag or holds any other value.
int FromApp1(std::span<const unsigned char> payload);

}
