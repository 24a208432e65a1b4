// What one page of a PDF is, as the page program reports it, and the limits every page passes
// before it is drawn or described.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace Orvane::Platform {

struct PdfPageFacts {
    std::int32_t Count = 0;
    std::int32_t Page = 0;
    // The media box in points, not turned by the rotation.
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    // Degrees: 0, 90, 180 or 270.
    std::int32_t Rotation = 0;
};

// Why a page could not be described or drawn; the service above turns each into user text.
enum class PdfRefusal {
    NotPdf,
    Encrypted,
    PageCount,
    Geometry,
    BadImage,
    TooLarge,
    Unreadable,
    // The page program ran out of time, was stopped, or ended without a reply it could give.
    TimedOut,
    Cancelled,
    Failed,
};

class PdfPageError : public std::runtime_error {
public:
    explicit PdfPageError(PdfRefusal refusal);
    PdfRefusal Refusal() const noexcept { return refusal_; }

private:
    PdfRefusal refusal_;
};

inline constexpr std::int32_t PdfMaximumPages = 256;
inline constexpr double PdfMaximumCoordinate = 10'000'000;
inline constexpr std::int32_t PdfMaximumLongestSide = 2048;
inline constexpr std::int64_t PdfMaximumPngBytes = 2 * 1024 * 1024;

// PageCount when the document has no pages, more than 256, or not the page asked for; Geometry
// when a media-box value is not finite, beyond 10,000,000 in magnitude, or a side is not positive.
void CheckPdfPageFacts(const PdfPageFacts& facts);

// The picture's width and height for the page as it is shown (a quarter turn swaps the sides),
// its longer side `longest` pixels; halves round to the even neighbour, neither side below 1.
std::pair<std::int32_t, std::int32_t> PdfPictureSize(const PdfPageFacts& facts, std::int32_t longest);

}
