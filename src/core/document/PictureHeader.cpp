// What a picture decoder learns from the head of a PNG or JPEG file, before any pixel is decoded.
#include "core/document/PictureHeader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace Orvane::Rendering {

namespace {

using Bytes = std::span<const unsigned char>;

constexpr unsigned char PngSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint32_t PngLengthLimit = 0x7FFF'FFFF;

std::uint32_t BigEndian32(const unsigned char* p)
{
    // Each byte is widened before the shift; as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t BigEndian16(const unsigned char* p)
{
    return std::uint32_t{p[0]} << 8 | p[1];
}

// Entry n is the CRC remainder of the byte n after its eight bits are shifted out, lowest bit
// first, so Crc32 can advance by whole bytes. The function is constexpr, which lets the table be
// computed at compile time.
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB8'8320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

// The CRC-32 of PNG chunks, over the chunk type and data.
std::uint32_t Crc32(Bytes bytes)
{
    static constexpr auto Table = MakeCrcTable();
    std::uint32_t c = 0xFFFF'FFFFu;
    for (const unsigned char b : bytes) {
        // The low byte of the running value, mixed with the input byte, selects the table entry;
        // the other three bytes move down.
        c = Table[(c ^ b) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFF'FFFFu;
}

// The bit depths PNG permits for a colour type: greyscale takes them all, a palette stops at 8,
// and true colour or alpha needs 8 or 16.
bool IsPngDepth(unsigned colourType, unsigned depth)
{
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// The chunks up to the first image data, as a decoder reads them before it decodes pixels.
std::optional<PictureHeader> ReadPng(Bytes bytes)
{
    PictureHeader header{PictureHeader::Format::Png, 0, 0, 1};
    unsigned colourType = 0;
    bool haveHeader = false;
    bool havePalette = false;
    // Starts behind the signature, whose presence Read has established, so size minus at cannot
    // wrap. The checks below keep at within the data after each chunk too: an IHDR at 8 with 13
    // data bytes moves it to 33.
    for (std::size_t at = std::size(PngSignature);;) {
        // Length, type, data, CRC of the type and data.
        if (bytes.size() - at < 12) {
            return std::nullopt;
        }
        const std::uint32_t length = BigEndian32(&bytes[at]);
        // Compared by subtraction from what remains, so a huge length cannot overflow a sum.
        if (length > PngLengthLimit || bytes.size() - at - 12 < length) {
            return std::nullopt;
        }
        const auto type = bytes.subspan(at + 4, 4);
        for (const unsigned char c : type) {
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
                return std::nullopt;
            }
        }
        const std::string_view name(reinterpret_cast<const char*>(type.data()), 4);
        const auto data = bytes.subspan(at + 8, length);
        const auto checked = bytes.subspan(at + 4, 4 + std::size_t{length});
        const std::uint32_t crc = BigEndian32(&bytes[at + 8 + length]);
        // Advanced before the chunk is judged, so the continue for a damaged chunk already points
        // at the next one.
        at += 12 + std::size_t{length};
        if (name == "IDAT") {
            // Image data needs the header first and, for palette colour, the palette too. The CRC
            // of this chunk is not computed, as reading stops here.
            if (!haveHeader || (colourType == 3 && !havePalette)) {
                return std::nullopt;
            }
            return header;
        }
        // Bit 0x20 of the first type letter marks lower case, which means ancillary: "tEXt" can be
        // dropped, "PLTE" cannot.
        if (Crc32(checked) != crc) {
            // Damaged ancillary chunks are dropped, as decoders do; damaged critical ones are fatal.
            if ((type[0] & 0x20) == 0) {
                return std::nullopt;
            }
            continue;
        }
        // The first intact chunk must be the header. Its bytes hold width, height, depth, colour
        // type, compression, filter and interlace, in that order.
        if (!haveHeader) {
            if (name != "IHDR" || length != 13) {
                return std::nullopt;
            }
            header.width = BigEndian32(&data[0]);
            header.height = BigEndian32(&data[4]);
            colourType = data[9];
            if (header.width > PngLengthLimit || header.height > PngLengthLimit || !IsPngDepth(colourType, data[8])
                || data[10] != 0 || data[11] != 0 || data[12] > 1) {
                return std::nullopt;
            }
            haveHeader = true;
        } else if (name == "IHDR" || name == "IEND") {
            return std::nullopt;
        } else if (name == "PLTE") {
            // Palette entries are three bytes each, at most 256 of them, so 768 bytes is the
            // largest length.
            if (length == 0 || length % 3 != 0 || length > 256 * 3) {
                return std::nullopt;
            }
            havePalette = true;
        } else if (name == "acTL") {
            // Animation control: the number of frames, which is never 0.
            if (length != 8 || BigEndian32(&data[0]) == 0) {
                return std::nullopt;
            }
            header.frames = BigEndian32(&data[0]);
        }
    }
}

bool IsSupportedJpegFrame(unsigned marker)
{
    // Baseline, extended and progressive frames, Huffman or arithmetic coded.
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

bool IsJpegFrame(unsigned marker)
{
    // The excluded codes lie in the frame range but mark Huffman tables, a reserved code and
    // arithmetic coding conditions.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The markers up to the first scan: the frame header gives the size.
std::optional<PictureHeader> ReadJpeg(Bytes bytes)
{
    std::optional<PictureHeader> header;
    // Skips the start marker that Read has matched.
    std::size_t at = 2;
    while (true) {
        // Stray bytes before a marker are skipped, as decoders do.
        while (at < bytes.size() && bytes[at] != 0xFF) {
            ++at;
        }
        // A marker may be preceded by several 0xFF fill bytes; the first other byte is its code.
        while (at < bytes.size() && bytes[at] == 0xFF) {
            ++at;
        }
        if (at >= bytes.size()) {
            return std::nullopt;
        }
        const unsigned marker = bytes[at++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue; // no segment follows
        }
        if (marker == 0xD8 || marker == 0xD9) {
            return std::nullopt; // a second start, or the end before any scan
        }
        if (marker == 0xDA) {
            // Empty when the scan comes before a frame header, so such a file is refused.
            return header;
        }
        if (bytes.size() - at < 2) {
            return std::nullopt;
        }
        // The length counts its own two bytes, so values below 2 are impossible and adding it to
        // at lands on the next marker.
        const std::size_t length = BigEndian16(&bytes[at]);
        if (length < 2 || bytes.size() - at < length) {
            return std::nullopt;
        }
        if (IsJpegFrame(marker)) {
            const auto frame = bytes.subspan(at, length);
            // A second frame header is refused. The length test must come before frame[7] is read.
            if (header || !IsSupportedJpegFrame(marker) || length < 8) {
                return std::nullopt;
            }
            // The segment holds length, sample depth, height, width and component count in 8
            // bytes, then three bytes per component: three components need a length of 17.
            const unsigned components = frame[7];
            // 8-bit samples only; 1 to 10 components, sampling factors 1 to 4.
            if (frame[2] != 8 || components < 1 || components > 10 || length != 8 + 3 * std::size_t{components}) {
                return std::nullopt;
            }
            for (unsigned i = 0; i < components; ++i) {
                // Horizontal factor in the high four bits, vertical in the low four: 0x22 is 2 by
                // 2.
                const unsigned sampling = frame[8 + 3 * i + 1];
                if ((sampling >> 4) < 1 || (sampling >> 4) > 4 || (sampling & 0x0F) < 1 || (sampling & 0x0F) > 4) {
                    return std::nullopt;
                }
            }
            // Height is stored ahead of width, hence the swapped offsets.
            header = PictureHeader{PictureHeader::Format::Jpeg, BigEndian16(&frame[5]), BigEndian16(&frame[3]), 1};
        }
        at += length;
    }
}

}

// Chooses the reader by the leading bytes alone. The size tests come first, so short or empty
// input yields no header instead of a read past the end.
std::optional<PictureHeader> PictureHeader::Read(std::span<const unsigned char> bytes)
{
    if (bytes.size() >= std::size(PngSignature) && std::equal(std::begin(PngSignature), std::end(PngSignature), bytes.begin())) {
        return ReadPng(bytes);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return ReadJpeg(bytes);
    }
    return std::nullopt;
}

}
