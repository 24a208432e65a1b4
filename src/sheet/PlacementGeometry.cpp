// How a source fits a cell: upright or quarter-turned, the scale it is drawn at, and the new
// placement made from it.
#include "sheet/Composition.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "sheet/CompositionReads.h"
#include "sheet/DecimalText.h"
#include "sheet/FormatNumbers.h"
#include "sheet/SheetLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvane::SheetComposition {

namespace {

using CompositionReads::NonNull;
using Core::Json;
using Core::ValueRules;

// Scales below this are reductions that need the user's consent; a millionth is not worth asking.
constexpr double ConsentThreshold = 0.999999;
// A turn must win by more than this, so that rounding noise between two equal fits leaves the
// source upright.
constexpr double TurnGain = 1e-9;

// std::min(1.0, NaN) returns 1.0, because a comparison with NaN is false. The explicit test keeps
// an undefined ratio from being hidden by the other one.
double MinOrNaN(double a, double b)
{
    if (std::isnan(a) || std::isnan(b)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::min(a, b);
}

// The smaller ratio is the largest scale at which both sides still fit. Odd turns swap the
// source's sides, not the cell's: 116 × 40 in a 58 × 40 cell gives min(0.5, 1) = 0.5 upright.
double FitScale(const SourceSize& size, const Core::MmRect& cell, int turns)
{
    const bool turned = turns % 2 != 0;
    return MinOrNaN(
        cell.width / (turned ? size.height : size.width), cell.height / (turned ? size.width : size.height));
}

// The node's own key wins over the size inside document.ziver. If neither object is there, a null
// Json goes to ValueRules::N, which leaves a missing size to the same number rule as other reads.
double SizeOf(const Json& node, const char* ownKey, const char* documentKey)
{
    if (NonNull(node, ownKey) != nullptr) {
        return ValueRules::N(node, ownKey);
    }
    const Json* document = NonNull(node, "document");
    const Json* ziver = document != nullptr ? NonNull(*document, "ziver") : nullptr;
    return ValueRules::N(ziver != nullptr ? *ziver : Json(), documentKey);
}

}

// A 40 × 58 source in a 58 × 40 cell fits at about 0.69 upright and at 1 turned, so it turns. If
// either scale is NaN the comparison is false and the source stays upright.
bool Composition::AutoTurns(double width, double height, double cellWidth, double cellHeight)
{
    const double turned = MinOrNaN(cellWidth / height, cellHeight / width);
    const double upright = MinOrNaN(cellWidth / width, cellHeight / height);
    return turned > upright + TurnGain;
}

// Serves both kinds of object: a placement carries the sourceWidthMM and sourceHeightMM that
// Placement wrote, and an object without them is measured through its document.
SourceSize Composition::PhysicalSize(const Json& placementOrSource)
{
    return {
        SizeOf(placementOrSource, "sourceWidthMM", "widthMM"), SizeOf(placementOrSource, "sourceHeightMM", "heightMM")};
}

double Composition::Fit(const Json& placement, const Core::MmRect& cell, int turns)
{
    return FitScale(PhysicalSize(placement), cell, turns);
}

// The scale comes from the caller and is not recomputed or checked against the cell. For 116 × 40
// upright at 0.5 the result reads 58 × 20 and 50%.
std::string Composition::Reduction(const Json& placement, const Core::MmRect& cell, int turns, double scale)
{
    using DecimalText::Invariant;
    const SourceSize size = PhysicalSize(placement);
    const bool turned = turns % 2 != 0;
    return ValueRules::S(placement, "sourceName") + ": источник " + Invariant(size.width, 3) + " × "
        + Invariant(size.height, 3) + " мм; ячейка " + Invariant(cell.width, 3) + " × " + Invariant(cell.height, 3)
        + " мм; результат " + Invariant((turned ? size.height : size.width) * scale, 3) + " × "
        + Invariant((turned ? size.width : size.height) * scale, 3) + " мм (" + Invariant(scale * 100, 2) + "%).";
}

Json Composition::Placement(const Json& source, const Json& page, std::int32_t cell, bool allowReduction)
{
    // Cell throws for an index outside the grid, so a bad cell is refused before the source is
    // measured.
    const Core::MmRect rect = SheetLayout::Cell(page, cell);
    const SourceSize size = PhysicalSize(source);
    const int turns = AutoTurns(size.width, size.height, rect.width, rect.height) ? 1 : 0;
    const double scale = FitScale(size, rect, turns);
    const std::string category = CompositionReads::Category(source);
    const bool picture = category == "raster";
    // Only non-raster sources ask for consent. A 116 × 40 label in a 58 × 40 cell has scale 0.5
    // and throws unless allowReduction is set; the message carries both sizes and the percentage.
    if (scale < ConsentThreshold && !picture && !allowReduction) {
        using DecimalText::Culture;
        throw Tamsel::TamselError("REDUCTION_REQUIRED",
            Culture(size.width, 3) + " × " + Culture(size.height, 3) + " → " + Culture(rect.width, 3) + " × "
                + Culture(rect.height, 3) + " мм, " + Culture(scale * 100, 2) + "%");
    }
    const Json* preview = NonNull(source, "previewPNGBase64");
    // The automatic turn goes into the resolved field while the manual one stays null, which keeps
    // the two apart. With a fit of 2, a label is stored at scale 1 and a raster picture at 2.
    return Json {
        {"id", Core::GuidText::New()},
        {"sourceDocumentID", ValueRules::S(source, "id")},
        {"sourceName", ValueRules::S(source, "name")},
        {"colorHex", "#008EFF"},
        {"document", CompositionReads::At(source, "document")},
        {"previewPNGBase64", preview != nullptr ? *preview : Json("")},
        {"manualRotationQuarterTurns", nullptr},
        {"resolvedRotationQuarterTurns", turns},
        {"sourceCategory", category},
        {"sourceWidthMM", LengthNumber(size.width)},
        {"sourceHeightMM", LengthNumber(size.height)},
        // A label is never drawn larger than it is; a picture simply fills its cell.
        {"contentScale", LengthNumber(picture ? scale : std::min(1.0, scale))},
    };
}

}
