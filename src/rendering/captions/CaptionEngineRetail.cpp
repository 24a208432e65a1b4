// Retail captions: the digit groups shaped, scaled together and placed under (and above) the bars.
#include "rendering/captions/CaptionEngine.h"

#include "barcode/BarcodeDimensions.h"
#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "rendering/captions/CaptionUnits.h"
#include "rendering/captions/RetailGroups.h"
#include "rendering/geometry/Matrix3.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/geometry/SvgPathData.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Orvane::Rendering {
namespace {

using CaptionUnits::PointsPerMM;
using CaptionUnits::RetailGapMM;
using Core::AuthoringValues;
using Core::ValueRules;
using Geometry::RectF;
using Group = CaptionEngine::Group;
using Shaped = CaptionEngine::Shaped;

constexpr double AutoSize = 12;
// 2.75 mm: the digit height of the retail standards at magnification 1.
constexpr double AutoDigitHeightPt = 7.7952755905511815;
// UPC digits beside the guards are at most this share of the main digits.
constexpr double OuterShare = 0.7;
constexpr double SmallestExtent = 0.001;
// Large enough that a group is never cut or wrapped.
constexpr TextEngine::TextFrame ShapingFrame{0, 0, 10000, 1000};

// One line, left and top aligned, without spacing, so the ink alone decides the placement. The
// encoded value does not change how a group is drawn; without it the groups that other codes share
// come from the text engine's layout cache.
Core::Json ShapingStyle(const Core::Json& element)
{
    Core::Json style = element;
    style.erase("barcodeValue");
    style["wraps"] = false;
    style["horizontalAlignment"] = "left";
    style["verticalAlignment"] = "top";
    style["kerningPt"] = 0;
    style["lineSpacing"] = 0;
    return style;
}

RectF Join(const RectF& a, const RectF& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// None when no path of the group has any geometry.
std::optional<Shaped> ShapeGroup(const std::string& id, const Group& group, TextEngine& engine,
    Tamsel::ITextBudget& budget, float size, const Core::Json& style)
{
    TextLayout layout
        = engine.Layout(id, group.Text, ShapingFrame, TextEngine::GlyphLimitMaximum, &budget, size, &style);
    std::optional<RectF> ink;
    for (const Tamsel::ScenePath& path : *layout.Paths) {
        // Read once and kept with the path, which Place reads again.
        const std::shared_ptr<const Geometry::Path> outline = path.Outline();
        if (outline->IsEmpty()) {
            continue;
        }
        const RectF bounds = Geometry::TightBounds(*outline);
        ink = ink ? Join(*ink, bounds) : bounds;
    }
    if (!ink) {
        return std::nullopt;
    }
    return Shaped{group, std::move(layout.Paths), *ink};
}

bool IsMain(const Group& group) { return !group.Outer && !group.Addon; }

double Extent(float from, float to) { return std::max(SmallestExtent, double{to} - from); }

double ReferenceX(const Shaped& shaped)
{
    if (shaped.Group.Alignment < 0) {
        return shaped.Ink.right;
    }
    if (shaped.Group.Alignment > 0) {
        return shaped.Ink.left;
    }
    return (double{shaped.Ink.left} + shaped.Ink.right) / 2;
}

// The common lines and scale of the main digits.
struct Lines {
    double top;
    double mainBottom;
    double inkTop;
    double scale;
};

// The group's own scale: outer digits smaller, the add-on within the room above its bars.
double GroupScale(const Shaped& shaped, double scale)
{
    if (shaped.Group.Outer) {
        return std::min(OuterShare * scale, shaped.Group.Width / Extent(shaped.Ink.left, shaped.Ink.right));
    }
    if (shaped.Group.Addon) {
        return std::min(scale, shaped.Group.TopLimit / Extent(shaped.Ink.top, shaped.Ink.bottom));
    }
    return scale;
}

// Adds the group's paths scaled and moved into place; returns the placed ink's bottom.
double Place(const Shaped& shaped, const Lines& lines, std::vector<Tamsel::ScenePath>& placed)
{
    const double k = GroupScale(shaped, lines.scale);
    const double dx = shaped.Group.Anchor - ReferenceX(shaped) * k;
    double dy = lines.top - lines.inkTop * k;
    if (shaped.Group.Addon) {
        dy = shaped.Group.TopLimit - shaped.Ink.bottom * k;
    } else if (shaped.Group.Outer) {
        dy = lines.mainBottom - shaped.Ink.bottom * k;
    }
    const auto matrix = Geometry::Matrix3::Scale(static_cast<float>(k), static_cast<float>(k))
                            .Then(Geometry::Matrix3::Translate(static_cast<float>(dx), static_cast<float>(dy)));
    for (const Tamsel::ScenePath& path : *shaped.Paths) {
        Tamsel::ScenePath moved = path;
        moved.SetOutline(Geometry::Transform(*path.Outline(), matrix));
        placed.push_back(std::move(moved));
    }
    return shaped.Ink.bottom * k + dy;
}

}

Tamsel::CaptionGeometry CaptionEngine::Retail(const Core::Json& element, const Tamsel::BarcodeRecord& record,
                                              TextEngine& engine, const BudgetFactory& budgetFactory)
{
    const std::string kind = ValueRules::S(element, "kind");
    const double retailHeight = Barcode::BarcodeDimensions::RetailHeight(kind);
    const std::vector<Group> groups = RetailGroups::Make(kind, record);
    const bool automatic = AuthoringValues::Flag(element, "barcodeCaptionFontAuto", false);
    const double size = automatic ? AutoSize : std::max(1.0, ValueRules::N(element, "fontSizePt"));
    const std::string id = ValueRules::S(element, "id");
    const Core::Json style = ShapingStyle(element);
    const std::unique_ptr<Tamsel::ITextBudget> budget = budgetFactory();
    if (!budget) {
        throw std::invalid_argument("the caption's budget factory gave no budget");
    }

    std::vector<Shaped> shaped;
    for (const Group& group : groups) {
        if (auto one = ShapeGroup(id, group, engine, *budget, static_cast<float>(size), style)) {
            shaped.push_back(std::move(*one));
        }
    }

    std::optional<RectF> mainInk;
    for (const Shaped& one : shaped) {
        if (IsMain(one.Group)) {
            mainInk = mainInk ? Join(*mainInk, one.Ink) : one.Ink;
        }
    }
    if (!mainInk) {
        return Tamsel::CaptionGeometry::Make(size, 0, RetailGapMM);
    }

    const double mainHeight = double{mainInk->bottom} - mainInk->top;
    double scale = automatic ? AutoDigitHeightPt / mainHeight : 1;
    for (const Shaped& one : shaped) {
        if (!one.Group.Outer) {
            scale = std::min(scale, one.Group.Width / Extent(one.Ink.left, one.Ink.right));
        }
    }
    // Half a module below the bars at magnification 1.
    const double top = (retailHeight + RetailGapMM) * PointsPerMM;
    const Lines lines{top, top + mainHeight * scale, mainInk->top, scale};

    std::vector<Tamsel::ScenePath> placed;
    double lowest = top;
    for (const Shaped& one : shaped) {
        lowest = std::max(lowest, Place(one, lines, placed));
    }
    return Tamsel::CaptionGeometry::Make(size * scale, std::max(0.0, lowest - top) / PointsPerMM, RetailGapMM,
        std::make_shared<const std::vector<Tamsel::ScenePath>>(std::move(placed)));
}

}
