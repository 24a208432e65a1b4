// The EXIF orientation of a JPEG picture: how the stored pixels must be turned to be shown upright.
#include "rendering/scene/pictures/ExifOrientation.h"

#include <algorithm>
#include <cstddef>

namespace Orvane::Rendering::ExifOrientation {

namespace {

constexpr unsigned char ExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t OrientationTag = 0x0112;
constexpr std::uint16_t ShortType = 3;
constexpr std::size_t EntrySize = 12;

// Reads the numbers of a TIFF structure in its byte order; every read is bounds-checked.
class TiffReader {
public:
    TiffReader(std::span<const unsigned char> tiff, bool bigEndian)
        : tiff_(tiff)
        , bigEndian_(bigEndian)
    {
    }

    bool Fits(std::size_t at, std::size_t length) const { return at <= tiff_.size() && tiff_.size() - at >= length; }

    std::uint32_t Number(std::size_t at, std::size_t length) const
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint32_t byte = tiff_[bigEndian_ ? at + i : at + length - 1 - i];
            value = value << 8 | byte;
        }
        return value;
    }

private:
    std::span<const unsigned char> tiff_;
    bool bigEndian_;
};

}

bool HoldsExif(std::span<const unsigned char> payload)
{
    return payload.size() >= std::size(ExifSignature)
        && std::equal(std::begin(ExifSignature), std::end(ExifSignature), payload.begin());
}

int FromApp1(std::span<const unsigned char> payload)
{
    if (!HoldsExif(payload)) {
        return 1;
    }
    const auto tiff = payload.subspan(std::size(ExifSignature));
    if (tiff.size() < 8) {
        return 1;
    }
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M') {
        bigEndian = true;
    } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
        return 1;
    }
    const TiffReader reader(tiff, bigEndian);
    if (reader.Number(2, 2) != 42) {
        return 1;
    }
    const std::size_t directory = reader.Number(4, 4);
    if (!reader.Fits(directory, 2)) {
        return 1;
    }
    // A directory cut short is damaged as a whole, even where the tag itself would still fit.
    const std::size_t entries = reader.Number(directory, 2);
    if (!reader.Fits(directory + 2, entries * EntrySize)) {
        return 1;
    }
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + i * EntrySize;
        if (reader.Number(entry, 2) != OrientationTag) {
            continue;
        }
        // One SHORT, stored in the first two bytes of the value field.
        if (reader.Number(entry + 2, 2) != ShortType || reader.Number(entry + 4, 4) != 1) {
            return 1;
        }
        const std::uint32_t origin = reader.Number(entry + 8, 2);
        return origin >= 1 && origin <= 8 ? static_cast<int>(origin) : 1;
    }
    return 1;
}

}
