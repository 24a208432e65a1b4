// Shared helpers of the text fitting tests: the program's own shaper over the shipped fonts, text
// elements and documents, and widths measured the way fitting measures them.
#pragma once

#include "core/json/Json.h"

#include "core/services/TamselError.h"
#include "rendering/fitting/FitUnits.h"
#include "rendering/fitting/TextFit.h"
#include "rendering/session/TextShaper.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace FitTests {

using Orvane::Core::Json;
using Tamsel::TextFit;
namespace FitUnits = Tamsel::FitUnits;

// A Latin, a Cyrillic and a Chinese text; the Chinese one is drawn with the fallback font.
inline const std::string Latin = "Best before";
inline const std::string Cyrillic = "Годен до";
inline const std::string Chinese = "保质期至";
// An Egyptian hieroglyph: neither shipped font draws it.
inline const std::string Undrawable = "\xF0\x93\x80\x80";

// A text element at the label's corner with Inter (no family given), wrapping by default.
// Millimetres rounded to hundredths, as sizes are compared.
inline double Hundredths(double mm)
{
    return std::round(mm * 100) / 100;
}

inline Json TextElement(const std::string& text, double widthMM, double heightMM, double fontSizePt = 10)
{
    return Json{{"kind", "text"},       {"text", text},           {"xMM", 0},
                {"yMM", 0},             {"widthMM", widthMM},     {"heightMM", heightMM},
                {"fontSizePt", fontSizePt}};
}

inline TextFit::DocumentPtr Document(Json elements, double widthMM = 58, double heightMM = 40)
{
    return std::make_shared<const Json>(
        Json{{"ziver", {{"widthMM", widthMM}, {"heightMM", heightMM}}}, {"elements", std::move(elements)}});
}

using TestSupport::CodeAndFieldOf;

// One shaper per test: the program's own, over the Resources beside the test program.
class FitTest : public ::testing::Test {
protected:
    Tamsel::TextShaper shaper;

    // The text's width on one line in millimetres, as the natural size measures it.
    double WidthMM(const std::string& text, double fontSizePt, const Json* element = nullptr)
    {
        return FitUnits::MM(shaper.Engine().Measure(text, static_cast<float>(fontSizePt), element).width);
    }
    // The height of one line of text, in millimetres.
    double LineHeightMM(double fontSizePt)
    {
        return FitUnits::MM(shaper.Engine().Measure("Hg", static_cast<float>(fontSizePt), nullptr).height);
    }
};

}
