// Marking codes read off the Data Matrix symbols of PDF code files and of single pictures.
#pragma once

#include "documents/paths/Paths.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class HonestPdfCodes {
public:
    HonestPdfCodes() = delete;

    // What one PDF holds.
    struct Contents {
        // Every decoded text of every page, pages in order, within a page in the reader's order;
        // texts that are no marking codes and repeats included.
        std::vector<std::string> Lines;
        // Code key → ascending 1-based pages it stood on; a page that is not blank and held no
        // code is listed under "page-image:" and the digest of its picture.
        std::map<std::string, std::vector<std::int32_t>> Pages;
        std::int32_t PageCount = 0;
    };

    struct PictureCodes {
        // Raw decoded data (FNC1 as GS), in the reader's order.
        std::vector<std::string> Texts;
        // Every pixel pure white (or fully transparent): nothing was read.
        bool Blank = false;
    };

    // 8-bit grey pixels, rows without padding.
    struct GreyPicture {
        std::span<const std::uint8_t> Pixels;
        std::int32_t Width = 0;
        std::int32_t Height = 0;
    };

    using Histogram = std::array<std::uint64_t, 256>;

    // Decodes the symbols of a grey picture, a pixel being ink when its grey value is ≤ the threshold.
    using SymbolReader = std::function<std::vector<std::string>(const GreyPicture& picture, int inkThreshold)>;

    // Pictures above this many pixels (0x2000000) are refused from their header, before decoding.
    static constexpr std::uint64_t MaximumPixels = 33'554'432;
    static constexpr std::int32_t MaximumPages = 2000;
    // Pages are drawn with this longer side.
    static constexpr std::int32_t PageLongestSide = 2048;

    // The extension is ".pdf" in any letter case.
    static bool IsPdf(std::string_view path);

    // Blocks (run it on a worker). Fails with the page service's errors, "Страница PDF не
    // прочитана." for a picture that does not decode, or CancelledError between pages and inside
    // one; never with a partial result.
    static Contents Read(const Paths::Selection& file, std::stop_token stop);

    // PNG or JPEG bytes; InvalidDataError "Страница PDF не прочитана." for anything else, a side
    // of 0, more than MaximumPixels (from the header) or damaged data.
    static PictureCodes ReadPicture(std::span<const unsigned char> bytes);

    // The same over pixels already grey.
    static PictureCodes ReadGrey(const GreyPicture& picture);

    // Otsu's threshold over the 256 bins: pixels with grey value ≤ it are ink.
    static int InkThreshold(const Histogram& histogram, std::uint64_t sum, std::uint64_t count);

    // The reader in force for every caller; answers the one in force before (tests put in their own).
    static SymbolReader Use(SymbolReader reader);

    // The user's text for a picture that cannot be read.
    static constexpr const char* UnreadPageText = "Страница PDF не прочитана.";
};

}
