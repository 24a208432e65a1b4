// The natural frame size of a text: its lines measured on one line each and wrapped at a width.
#include "rendering/fitting/TextFit.h"

#include "core/json/ValueRules.h"
#include "rendering/fitting/FitElementReads.h"
#include "rendering/fitting/FitUnits.h"
#include "rendering/session/TextShaper.h"
#include "rendering/text/TextElementReads.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Room the frame gives its text: 0.6 mm across, 0.3 mm down.
constexpr double WidthMarginMM = 0.6;
constexpr double HeightMarginMM = 0.3;
constexpr double SmallestFrameMM = 1.0;
constexpr double LargestRowCount = std::numeric_limits<std::int32_t>::max();

// "\r\n" and a lone "\r" count as "\n"; empty lines are kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\r' || text[index] == '\n') {
            if (text[index] == '\r' && index + 1 < text.size() && text[index + 1] == '\n') {
                ++index;
            }
            lines.emplace_back();
        } else {
            lines.back() += text[index];
        }
    }
    return lines;
}

// The rows a line of the width takes when it wraps exactly at the limit; at least one.
double Rows(double widthMM, double limitMM)
{
    const double rows = std::ceil(widthMM / limitMM - 1e-9);
    return rows > LargestRowCount ? LargestRowCount : std::max(1.0, rows);
}

double FrameLength(double mm)
{
    return FitUnits::RoundHundredths(std::max(SmallestFrameMM, mm));
}

}

TextFit::SizeMM TextFit::Size(TextShaper& shaper, const Json& element, const std::string& text, double widestMM)
{
    auto& engine = shaper.Engine();
    const float size = FitElementReads::FontSizePt(element);
    std::vector<double> widths;
    for (const auto& line : Lines(text)) {
        widths.push_back(line.empty() ? 0.0 : FitUnits::MM(engine.Measure(line, size, &element).width));
    }
    const auto hg = engine.Measure("Hg", size, &element);
    const double lineHeight = std::max(static_cast<double>(size) * 1.2, hg.height);
    const double pitch =
        FitUnits::MM(lineHeight + Orvane::Rendering::TextElementReads::NumberOrZero(&element, "lineSpacing"));
    const double limit = std::max(1.0, widestMM - WidthMarginMM);
    double rows = 0;
    double largest = 0;
    for (const double width : widths) {
        rows += Rows(width, limit);
        largest = std::max(largest, width);
    }
    const double width = std::min(largest, limit) + WidthMarginMM;
    const double height = (rows - 1) * pitch + FitUnits::MM(hg.height) + HeightMarginMM;
    return {FrameLength(width), FrameLength(height)};
}

}
