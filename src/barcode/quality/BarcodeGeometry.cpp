// Where a barcode lies on the label: its rotated frame, its bars, the zone that must stay clear
// around them, and whether a point is on the paper.
#include "barcode/BarcodeRules.h"

#include "barcode/BarcodeDimensions.h"
#include "barcode/BarcodeLayoutReads.h"
#include "core/document/DocumentValues.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

namespace Orvane::Barcode {
namespace {

using BarcodeLayoutReads::NumberOr;

// Label paper tolerance of the edge and shape tests.
constexpr double PaperToleranceMM = 0.01;

struct QuietZone {
    std::string_view kind;
    double modules;
};

// Quiet zone in modules beside the bars of the non-retail kinds; every kind not listed takes 10.
constexpr std::array<QuietZone, 9> QuietZones = {{
    {"qr", 4},
    {"pdf417", 2},
    {"qrMicro", 2},
    {"aztec", 1},
    {"dataMatrix", 1},
    {"gs1DataMatrix", 1},
    {"dbarOmni", 1},
    {"dbarLimited", 1},
    {"dbarExpanded", 1},
}};
constexpr double DefaultQuietZoneModules = 10;

double QuietZoneModules(std::string_view kind)
{
    const auto* zone = std::find_if(
        QuietZones.begin(), QuietZones.end(), [kind](const QuietZone& entry) { return entry.kind == kind; });
    return zone != QuietZones.end() ? zone->modules : DefaultQuietZoneModules;
}

// An axis-aligned rectangle in frame millimetres, before the element's rotation.
struct Bounds {
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
};

BarcodeRules::Polygon Corners(const Bounds& bounds)
{
    return {Tamsel::BarcodePoint(bounds.left, bounds.top), Tamsel::BarcodePoint(bounds.right, bounds.top),
        Tamsel::BarcodePoint(bounds.right, bounds.bottom), Tamsel::BarcodePoint(bounds.left, bounds.bottom)};
}

BarcodeRules::Polygon RotatedOrRefused(const Bounds& bounds, const Core::Json& element)
{
    if (!std::isfinite(bounds.left) || !std::isfinite(bounds.top) || !std::isfinite(bounds.right)
        || !std::isfinite(bounds.bottom)) {
        throw Tamsel::TamselError("BARCODE_VECTOR", "");
    }
    return BarcodeRules::Rotate(Corners(bounds), element);
}

// The bars' extent; infinite (or NaN) bounds when the record has no usable rectangle.
Bounds BarBounds(const Tamsel::BarcodeRecord& record, const Tamsel::BarcodeMetrics& metrics)
{
    Bounds bounds;
    // NaN in any coordinate must survive into the bounds, so min and max are not used here.
    const auto include = [&bounds](double x, double y) {
        bounds.left = x < bounds.left || std::isnan(x) ? x : bounds.left;
        bounds.right = x > bounds.right || std::isnan(x) ? x : bounds.right;
        bounds.top = y < bounds.top || std::isnan(y) ? y : bounds.top;
        bounds.bottom = y > bounds.bottom || std::isnan(y) ? y : bounds.bottom;
    };
    for (const Tamsel::VectorRect& rect : *record.Rects()) {
        const double x = rect.X();
        const double y = rect.Y();
        include(metrics.OriginX() + x * metrics.ScaleX(), metrics.OriginY() + y * metrics.ScaleY());
        include(metrics.OriginX() + (x + rect.W()) * metrics.ScaleX(),
            metrics.OriginY() + (y + rect.H()) * metrics.ScaleY());
    }
    return bounds;
}

}

BarcodeRules::Polygon BarcodeRules::Rotate(const Polygon& points, const Core::Json& element)
{
    const double x = Core::ValueRules::N(element, "xMM");
    const double y = Core::ValueRules::N(element, "yMM");
    const double cx = Core::ValueRules::N(element, "widthMM") / 2;
    const double cy = Core::ValueRules::N(element, "heightMM") / 2;
    const double angle = NumberOr(element, "rotation", 0) * std::numbers::pi / 180;
    const double cos = std::cos(angle);
    const double sin = std::sin(angle);
    const auto turn = [&](const Tamsel::BarcodePoint& point) {
        const double dx = point.X() - cx;
        const double dy = point.Y() - cy;
        return Tamsel::BarcodePoint(x + cx + dx * cos - dy * sin, y + cy + dx * sin + dy * cos);
    };
    return {turn(points[0]), turn(points[1]), turn(points[2]), turn(points[3])};
}

BarcodeRules::Polygon BarcodeRules::FramePolygon(const Core::Json& element)
{
    const double width = Core::ValueRules::N(element, "widthMM");
    const double height = Core::ValueRules::N(element, "heightMM");
    return Rotate(Corners({.left = 0, .top = 0, .right = width, .bottom = height}), element);
}

BarcodeRules::Polygon BarcodeRules::Bars(
    const Core::Json& element, const Tamsel::BarcodeRecord& record, const Tamsel::BarcodeMetrics& metrics)
{
    return RotatedOrRefused(BarBounds(record, metrics), element);
}

BarcodeRules::Polygon BarcodeRules::Protected(
    const Core::Json& element, const Tamsel::BarcodeRecord& record, const Tamsel::BarcodeMetrics& metrics)
{
    const std::string kind = Core::ValueRules::S(element, "kind");
    if (BarcodeDimensions::RetailHeight(kind) > 0) {
        // The encoder's symbol already holds the quiet zones; below the bars lies the digit band,
        // at least five reference modules at the symbol's magnification.
        const double smallestBand = metrics.ScaleX() * BarcodeDimensions::RetailCaptionBandMM * 2
            / BarcodeDimensions::ReferenceModuleMM;
        return RotatedOrRefused({.left = metrics.OriginX(),
                                    .top = metrics.OriginY(),
                                    .right = metrics.OriginX() + metrics.Width(),
                                    .bottom = metrics.OriginY() + metrics.Height()
                                        + std::max(metrics.CaptionHeight() + metrics.CaptionGap(), smallestBand)},
            element);
    }
    Bounds bounds = BarBounds(record, metrics);
    const double quiet = QuietZoneModules(kind) * metrics.Module();
    bounds.left -= quiet;
    bounds.right += quiet;
    if (Core::DocumentValues::Matrix(kind)) {
        bounds.top -= quiet;
        bounds.bottom += quiet;
    }
    return RotatedOrRefused(bounds, element);
}

bool BarcodeRules::OnPaper(std::string_view shape, double radius, double width, double height, double x, double y)
{
    if (shape == "ellipse" || shape == "circle") {
        const double dx = (x - width / 2) / (width / 2 + PaperToleranceMM);
        const double dy = (y - height / 2) / (height / 2 + PaperToleranceMM);
        return dx * dx + dy * dy <= 1;
    }
    if (x < -PaperToleranceMM || y < -PaperToleranceMM || x > width + PaperToleranceMM
        || y > height + PaperToleranceMM) {
        return false;
    }
    // The nearest point of the rectangle shrunk by the radius: within reach of the corner's arc.
    const double cx = std::min(std::max(x, radius), width - radius);
    const double cy = std::min(std::max(y, radius), height - radius);
    const double reach = radius + PaperToleranceMM;
    return reach * reach >= (x - cx) * (x - cx) + (y - cy) * (y - cy);
}

bool BarcodeRules::Below(double a, double b, double scale)
{
    const double x = std::max(scale, std::max(std::abs(a), std::abs(b)));
    const double unit = std::nextafter(x, std::numeric_limits<double>::infinity()) - x;
    return b > a && b - a > 8 * unit;
}

bool BarcodeRules::FrameStepReaches(const Core::Json& element, double value, double target)
{
    const double width = Core::ValueRules::N(element, "widthMM");
    // Stored widths sit on a 0.01 mm grid; only there can rounding have cost up to 0.005 mm.
    const double hundredths = 100 * width;
    if (!(std::abs(hundredths - std::nearbyint(hundredths)) < 1e-6)) {
        return false;
    }
    return (width + 0.005) * value / width >= target;
}

}
