// The resolution recorded inside encoded PNG and JPEG bytes, and the CRC-32 of PNG chunks.
#include "rendering/export/SceneExport.h"

#include "core/measures/Units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace Orvane::Rendering {

namespace {

    constexpr std::array<std::uint32_t, 256> MakeCrcTable()
    {
        std::array<std::uint32_t, 256> table {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            table[n] = c;
        }
        return table;
    }

    constexpr auto CrcTable = MakeCrcTable();

    bool HasText(std::span<const unsigned char> bytes, std::size_t offset, std::string_view text)
    {
        return bytes.size() >= offset + text.size()
            && std::equal(text.begin(), text.end(), bytes.begin() + std::ptrdiff_t(offset),
                [](char expected, unsigned char actual) { return static_cast<unsigned char>(expected) == actual; });
    }

    void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<unsigned char>(value >> shift));
        }
    }

    // d / 0.0254 rounded to nearest, ties to even (the default rounding mode), within the 32 unsigned bits.
    std::uint32_t PixelsPerMetre(std::int32_t dpi)
    {
        const double perMetre = std::nearbyint(Core::DotsPerMetre(dpi));
        return perMetre <= 0 ? 0 : perMetre >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(perMetre);
    }

    // Signature (8), then the IHDR chunk: length (4), type (4), 13 bytes of data, CRC (4).
    constexpr std::size_t AfterIhdr = 33;

    std::vector<unsigned char> WithPngDensity(std::span<const unsigned char> bytes, std::int32_t dpi)
    {
        if (bytes.size() < AfterIhdr || !HasText(bytes, 1, "PNG") || !HasText(bytes, 12, "IHDR")) {
            return {bytes.begin(), bytes.end()};
        }
        std::vector<unsigned char> chunk;
        PutBigEndian(chunk, 9);
        chunk.insert(chunk.end(), {'p', 'H', 'Y', 's'});
        PutBigEndian(chunk, PixelsPerMetre(dpi));
        PutBigEndian(chunk, PixelsPerMetre(dpi));
        // Unit: the metre.
        chunk.push_back(1);
        PutBigEndian(chunk, SceneExport::Crc32(std::span(chunk).subspan(4)));

        std::vector<unsigned char> out;
        out.reserve(bytes.size() + chunk.size());
        out.insert(out.end(), bytes.begin(), bytes.begin() + AfterIhdr);
        out.insert(out.end(), chunk.begin(), chunk.end());
        out.insert(out.end(), bytes.begin() + AfterIhdr, bytes.end());
        return out;
    }

    // The APP0 segment right after the start marker: FF E0, length (2), "JFIF\0" (5), version (2),
    // density unit (offset 13), X density (14-15), Y density (16-17), thumbnail size (18-19).
    std::vector<unsigned char> WithJpegDensity(std::span<const unsigned char> bytes, std::int32_t dpi)
    {
        std::vector<unsigned char> out(bytes.begin(), bytes.end());
        // A density of 0 is none, and the fields hold 16 bits.
        if (bytes.size() < 20 || bytes[2] != 0xFF || bytes[3] != 0xE0
            || !HasText(bytes, 6, std::string_view("JFIF\0", 5)) || dpi < 1 || dpi > 65535) {
            return out;
        }
        const auto high = static_cast<unsigned char>(dpi >> 8);
        const auto low = static_cast<unsigned char>(dpi);
        out[13] = 1;
        out[14] = high;
        out[15] = low;
        out[16] = high;
        out[17] = low;
        return out;
    }

}

std::uint32_t SceneExport::Crc32(std::span<const unsigned char> bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc = CrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::vector<unsigned char> SceneExport::WithDensity(std::span<const unsigned char> bytes, std::int32_t dpi, bool jpeg)
{
    return jpeg ? WithJpegDensity(bytes, dpi) : WithPngDensity(bytes, dpi);
}

}
