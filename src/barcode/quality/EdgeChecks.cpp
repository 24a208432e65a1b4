// Checks of a barcode against the label's edges and, where the label is not a plain rectangle,
// its rounded corners or its ellipse.
#include "barcode/quality/BarcodeChecks.h"

#include "barcode/BarcodeLayoutReads.h"
#include "core/json/Json.h"
#include "core/json/ValueReads.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace Orvane::Barcode::Quality {
namespace {

using Tamsel::BarcodePoint;
using Tamsel::BarcodeRuleKind;

// The protected zone and the bars are first compared with the label's four straight edges through
// their extreme coordinates, then, if no edge cuts the bars, point by point with the label's real
// shape. Bars off the paper give an error, a quiet zone off the paper only a warning. ReadLabel
// supplies the size and shape for both stages, and AddEdgeFinding words the result of both. All
// lengths are in millimetres, with x growing to the right and y downwards from the label's corner.
constexpr double PaperToleranceMM = 0.01;
constexpr double DefaultCornerRadiusMM = 1.5;

// The values index Words, so both must keep the same order.
enum class Side { Left, Right, Top, Bottom };

struct SideWords {
    BarcodeRuleKind rule;
    // "Штрихкод обрезан … краем", "нет пустого поля у … края".
    const char* cut;
    const char* quietZone;
};

constexpr std::array<SideWords, 4> Words = {{
    {BarcodeRuleKind::LeftEdge, "левым", "левого"},
    {BarcodeRuleKind::RightEdge, "правым", "правого"},
    {BarcodeRuleKind::TopEdge, "верхним", "верхнего"},
    {BarcodeRuleKind::BottomEdge, "нижним", "нижнего"},
}};

struct Label {
    double width;
    double height;
    std::string shape;
    double radius;
};

// A missing or null shape is taken as a rounded rectangle. Ellipses and circles keep radius 0,
// since the corner radius is read only for other shapes.
Label ReadLabel(const Core::Json& document)
{
    const Core::Json* ziver = Core::ValueReads::Member(document, "ziver");
    // A missing label reads as a missing width: INVALID_NUMBER.
    static const Core::Json noLabel;
    const Core::Json& paper = ziver != nullptr ? *ziver : noLabel;
    Label label{.width = Core::ValueRules::N(paper, "widthMM"),
        .height = Core::ValueRules::N(paper, "heightMM"),
        .shape = "roundedRectangle",
        .radius = 0};
    const Core::Json* shape = Core::ValueReads::Member(paper, "shape");
    if (shape != nullptr && !shape->is_null()) {
        label.shape = Core::ValueRules::S(paper, "shape");
    }
    if (label.shape != "ellipse" && label.shape != "circle") {
        const double largest = std::min(label.width, label.height) / 2;
        const double radius = BarcodeLayoutReads::NumberOr(paper, "cornerRadiusMM", DefaultCornerRadiusMM);
        // Limits the radius to between 0 and half the shorter side: on a 20 × 10 mm label a radius
        // of 8 becomes 5, and a negative one becomes 0.
        label.radius = std::max(0.0, std::min(radius, largest));
    }
    return label;
}

// Starts from the first point, so the polygon must not be empty; the same holds for Largest. The
// axis is passed as a getter, BarcodePoint::X or BarcodePoint::Y.
double Smallest(const BarcodeRules::Polygon& polygon, double (BarcodePoint::*axis)() const)
{
    double smallest = std::invoke(axis, polygon[0]);
    for (const BarcodePoint& point : polygon) {
        smallest = std::min(smallest, std::invoke(axis, point));
    }
    return smallest;
}

double Largest(const BarcodeRules::Polygon& polygon, double (BarcodePoint::*axis)() const)
{
    double largest = std::invoke(axis, polygon[0]);
    for (const BarcodePoint& point : polygon) {
        largest = std::max(largest, std::invoke(axis, point));
    }
    return largest;
}

// Cut bars take precedence, so a side gives at most one finding per call, and none when neither
// flag is set.
void AddEdgeFinding(Side side, bool barsBeyond, bool quietZoneBeyond, double value, BarcodeFindings& findings)
{
    const SideWords& words = Words[static_cast<std::size_t>(side)];
    if (barsBeyond) {
        findings.Error(words.rule, std::string("Штрихкод обрезан ") + words.cut + " краем этикетки", value);
    } else if (quietZoneBeyond) {
        findings.Warning(words.rule,
            std::string("У штрихкода нет пустого поля у ") + words.quietZone + " края: сканер может не прочитать",
            value);
    }
}

// The side of the label that a point off the paper is nearest to, relative to the label's size.
Side SideOf(const BarcodePoint& point, const Label& label)
{
    // Dividing by the label's size makes long labels fair: on 100 × 50 mm the point (80, 48) gives
    // dx 0.3 and dy 0.46, so the side is the bottom, although the point is 30 mm from the centre
    // across and only 23 mm down. Equal values go to left or right.
    const double dx = (point.X() - label.width / 2) / label.width;
    const double dy = (point.Y() - label.height / 2) / label.height;
    if (std::abs(dx) >= std::abs(dy)) {
        return dx < 0 ? Side::Left : Side::Right;
    }
    return dy < 0 ? Side::Top : Side::Bottom;
}

// Keeps the polygon's point order, which decides the side that CheckEdges names.
std::vector<BarcodePoint> OffPaper(const BarcodeRules::Polygon& polygon, const Label& label)
{
    std::vector<BarcodePoint> off;
    std::copy_if(polygon.begin(), polygon.end(), std::back_inserter(off), [&label](const BarcodePoint& point) {
        return !BarcodeRules::OnPaper(label.shape, label.radius, label.width, label.height, point.X(), point.Y());
    });
    return off;
}

}

// Both polygons need at least one point, because their extremes are read before any other test.
void CheckEdges(const Core::Json& document, const BarcodeRules::Polygon& protectedZone,
    const BarcodeRules::Polygon& bars, BarcodeFindings& findings)
{
    const Label label = ReadLabel(document);
    const double w = label.width;
    const double h = label.height;
    const double left = Smallest(protectedZone, &BarcodePoint::X);
    const double right = Largest(protectedZone, &BarcodePoint::X);
    const double top = Smallest(protectedZone, &BarcodePoint::Y);
    const double bottom = Largest(protectedZone, &BarcodePoint::Y);

    struct Edge {
        Side side;
        bool quietZoneBeyond;
        bool barsBeyond;
        double overshoot;
    };
    // The tolerance moves each limit outwards, so a symbol touching the edge passes. The overshoot
    // is measured from the protected zone even when the bars are cut: a zone ending at 52.5 on a
    // 50 mm wide label reports 2.5.
    const std::array<Edge, 4> edges = {{
        {Side::Left, BarcodeRules::Below(left, -PaperToleranceMM, w),
            BarcodeRules::Below(Smallest(bars, &BarcodePoint::X), -PaperToleranceMM, w), -left},
        {Side::Right, BarcodeRules::Below(w + PaperToleranceMM, right, w),
            BarcodeRules::Below(w + PaperToleranceMM, Largest(bars, &BarcodePoint::X), w), right - w},
        {Side::Top, BarcodeRules::Below(top, -PaperToleranceMM, h),
            BarcodeRules::Below(Smallest(bars, &BarcodePoint::Y), -PaperToleranceMM, h), -top},
        {Side::Bottom, BarcodeRules::Below(h + PaperToleranceMM, bottom, h),
            BarcodeRules::Below(h + PaperToleranceMM, Largest(bars, &BarcodePoint::Y), h), bottom - h},
    }};
    bool barsCut = false;
    for (const Edge& edge : edges) {
        AddEdgeFinding(edge.side, edge.barsBeyond, edge.quietZoneBeyond, edge.overshoot, findings);
        barsCut = barsCut || edge.barsBeyond;
    }
    // Cut bars are already an error, so the shape test would add nothing. A quiet zone past an
    // edge does not stop here, since a rounded corner may still cut the bars.
    if (barsCut) {
        return;
    }

    // The shape test also catches corners rounded off or an ellipse that the edges miss.
    const std::vector<BarcodePoint> cut = OffPaper(bars, label);
    // The quiet zone is tested only when all the bar points are on the paper, so the warning never
    // accompanies the error from this stage.
    const std::vector<BarcodePoint> quiet = cut.empty() ? OffPaper(protectedZone, label) : std::vector<BarcodePoint>();
    const std::vector<BarcodePoint>& off = cut.empty() ? quiet : cut;
    if (!off.empty()) {
        // One finding stands for all the points off the paper, with the side taken from the first
        // of them. The value is 0 because no edge distance is measured here.
        AddEdgeFinding(SideOf(off.front(), label), !cut.empty(), !quiet.empty(), 0, findings);
    }
}

}
