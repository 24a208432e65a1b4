/*
 * Rejects page facts outside the limits and turns accepted ones into a pixel size. The size
 * calculation divides by the longer side and checks nothing itself, so the facts must pass the
 * check first.
 */
#include "platform/pdf/PdfPageFacts.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>

namespace Orvane::Platform {

PdfPageError::PdfPageError(PdfRefusal refusal)
    : std::runtime_error("PDF page refused"), refusal_(refusal)
{
}

void CheckPdfPageFacts(const PdfPageFacts& facts)
{
    if (facts.Count < 1 || facts.Count > PdfMaximumPages || facts.Page < 1 || facts.Page > facts.Count) {
        throw PdfPageError(PdfRefusal::PageCount);
    }
    const std::array values {facts.X, facts.Y, facts.Width, facts.Height};
    // The finite test is needed for NaN, which would also slip through the side tests below, as
    // NaN <= 0 is false.
    const bool bounded = std::all_of(values.begin(), values.end(),
        [](double value) { return std::isfinite(value) && std::abs(value) <= PdfMaximumCoordinate; });
    if (!bounded || facts.Width <= 0 || facts.Height <= 0) {
        throw PdfPageError(PdfRefusal::Geometry);
    }
}

std::pair<std::int32_t, std::int32_t> PdfPictureSize(const PdfPageFacts& facts, std::int32_t longest)
{
    double width = facts.Width;
    double height = facts.Height;
    if (facts.Rotation % 180 == 90) {
        std::swap(width, height);
    }
    // A page of 595 by 842 with longest 1000 gives a scale of about 1.1876 and the size 707 by
    // 1000; with Rotation 90 it is 1000 by 707.
    const double scale = longest / std::max(width, height);
    // nearbyint follows the rounding mode; the default one sends halves to the even neighbour.
    const auto side = [scale](double length) {
        return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::nearbyint(scale * length)));
    };
    return {side(width), side(height)};
}

}
