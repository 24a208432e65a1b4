// The test label's drawing: every element a list of filled rectangles in millimetres, written as
// one black scene path in points.
#include "appcore/testlabel/PrinterTestZiver.h"

#include "barcode/Zint.h"
#include "core/measures/Units.h"
#include "sheet/DecimalText.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace Tamsel {

namespace {

struct Box {
    double Left;
    double Top;
    double Width;
    double Height;
};

constexpr double FrameInsetMm = 1.5;
constexpr double FrameBarMm = 0.5;
constexpr double MarginMm = 3;
constexpr double TickWidthMm = 0.25;
constexpr double LongTickMm = 4;
constexpr double ShortTickMm = 2;
constexpr double RulerMinHeightMm = 14;
constexpr double RulerMinWidthMm = 18;
// Room kept beside the Data Matrix for the corner square and the margins around both.
constexpr double SymbolSideRoomMm = 10;

constexpr const char* SampleKind = "gs1DataMatrix";
constexpr const char* SampleData = "(01)04600000000008(21)ABC123(93)Ab1c";
constexpr double SampleModuleMm = 0.5;
constexpr double SampleFrameLimitMm = 1000;
// The encoder counts two units per module.
constexpr double SampleUnitMm = SampleModuleMm / 2;

double CornerSide(double heightMm) { return std::clamp(heightMm * 0.25, 2.0, 5.0); }

std::vector<Box> Frame(double w, double h)
{
    const double inner = w - 2 * FrameInsetMm;
    const double tall = h - 2 * FrameInsetMm;
    return {{FrameInsetMm, FrameInsetMm, inner, FrameBarMm},
        {FrameInsetMm, h - FrameInsetMm - FrameBarMm, inner, FrameBarMm},
        {FrameInsetMm, FrameInsetMm, FrameBarMm, tall},
        {w - FrameInsetMm - FrameBarMm, FrameInsetMm, FrameBarMm, tall}};
}

bool HasRuler(double w, double h) { return h >= RulerMinHeightMm && w >= RulerMinWidthMm; }

// The box the ruler's ticks stand in: from the first tick's left to the last tick's right, as high
// as a long tick.
Box RulerBox(double h) { return {MarginMm, h - MarginMm - LongTickMm, 10 + TickWidthMm, LongTickMm}; }

// Boxes that only touch do not overlap.
bool Overlap(const Box& a, const Box& b)
{
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height
        && b.Top < a.Top + a.Height;
}

std::vector<Box> Ticks(double h)
{
    std::vector<Box> ticks;
    for (int i = 0; i <= 10; ++i) {
        const double length = i % 5 == 0 ? LongTickMm : ShortTickMm;
        ticks.push_back({MarginMm + i, h - MarginMm - length, TickWidthMm, length});
    }
    return ticks;
}

// The sample's dark modules placed at the right, centred vertically; none when it does not fit, or
// when its symbol would cover ticks of the ruler, which would leave it unreadable (on labels up to
// 27 mm wide and 25 mm high).
std::optional<std::vector<Box>> Sample(double w, double h, double corner)
{
    const BarcodeRecord record = Orvane::Barcode::Zint::Encode(
        SampleKind, SampleData, SampleModuleMm, SampleFrameLimitMm, SampleFrameLimitMm, true);
    const double side = double(record.EngineWidth()) * SampleUnitMm;
    if (h - 2 * MarginMm < side || w - corner - SymbolSideRoomMm < side) {
        return std::nullopt;
    }
    const double left = w - MarginMm - side;
    const double top = (h - side) / 2;
    if (HasRuler(w, h) && Overlap({left, top, side, side}, RulerBox(h))) {
        return std::nullopt;
    }
    std::vector<Box> modules;
    for (const VectorRect& rect : *record.Rects()) {
        modules.push_back({left + double(rect.X()) * SampleUnitMm, top + double(rect.Y()) * SampleUnitMm,
            double(rect.W()) * SampleUnitMm, double(rect.H()) * SampleUnitMm});
    }
    return modules;
}

std::string Points(double mm)
{
    return Orvane::SheetComposition::DecimalText::Invariant(Orvane::Core::MMToPoints(mm), 4);
}

std::string PathData(const std::vector<Box>& boxes)
{
    std::string svg;
    for (const Box& box : boxes) {
        svg += "M" + Points(box.Left) + " " + Points(box.Top) + "h" + Points(box.Width) + "v" + Points(box.Height)
            + "h" + Points(-box.Width) + "Z";
    }
    return svg;
}

ScenePath Element(std::string id, std::string kind, const std::vector<Box>& boxes)
{
    ScenePath path;
    path.ElementId = std::move(id);
    path.Kind = std::move(kind);
    path.Svg = PathData(boxes);
    path.StrokeWidth = 0;
    path.Color = "#ff000000";
    path.EvenOdd = false;
    return path;
}

}

std::unique_ptr<Tamsel::Scene> PrinterTestZiver::Scene(double widthMm, double heightMm)
{
    const double corner = CornerSide(heightMm);
    std::vector<ScenePath> paths {Element("frame", "rect", Frame(widthMm, heightMm)),
        Element("corner", "rect", {{MarginMm, MarginMm, corner, corner}})};
    if (HasRuler(widthMm, heightMm)) {
        paths.push_back(Element("ticks", "rect", Ticks(heightMm)));
    }
    if (std::optional<std::vector<Box>> modules = Sample(widthMm, heightMm, corner)) {
        paths.push_back(Element("dm", "barcode", *modules));
    }
    auto order = std::make_shared<std::vector<std::string>>();
    for (const ScenePath& path : paths) {
        order->push_back(path.ElementId);
    }
    Tamsel::Scene::Content content;
    content.Digest = Digest;
    content.WidthPt = Orvane::Core::MMToPoints(widthMm);
    content.HeightPt = Orvane::Core::MMToPoints(heightMm);
    content.Paths = std::make_shared<const std::vector<ScenePath>>(std::move(paths));
    content.Order = std::move(order);
    return std::make_unique<Tamsel::Scene>(std::move(content));
}

}
