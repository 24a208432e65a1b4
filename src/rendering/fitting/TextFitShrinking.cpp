// Texts that shrink to their frame ("shrinkToFit"): the largest size in half points that fits.
#include "rendering/fitting/TextFit.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/measures/Units.h"

#include "core/json/ValueRules.h"
#include "rendering/fitting/FitElementReads.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// A smaller font sits lower in a frame of the same height: each trial frame is shorter by 0.24 of the
// font size, never below 0.1 mm.
constexpr double TrialShortening = 0.24;
constexpr double SmallestTrialHeightMM = 0.1;

// The number of half-point steps (0.5 pt) from the size down to the minimum, within the 32-bit range.
std::int64_t StepCount(double size)
{
    const double steps = std::floor((size - TextFit::MinimumFontSizePt) * 2 + 1e-9);
    if (std::isnan(steps)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::clamp<double>(steps, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
}

// Candidate k lies k + 1 steps below the size, on the half-point grid (halves to even); the last
// candidate is the minimum itself.
double Candidate(double size, std::int64_t k, std::int64_t steps)
{
    if (k == steps) {
        return TextFit::MinimumFontSizePt;
    }
    return std::nearbyint((size - static_cast<double>(k + 1) * TextFit::ShrinkStepPt) * 2) * 0.5;
}

}

bool TextFit::Shrinks(const Json& element)
{
    using Orvane::Core::AuthoringValues;
    return ValueRules::S(element, "kind") == "text" && AuthoringValues::Flag(element, "shrinkToFit", false)
           && !AuthoringValues::Flag(element, "frameAuto", false);
}

double TextFit::FittedSize(const Json& element, TextShaper& shaper)
{
    const double size = ValueRules::N(element, "fontSizePt");
    if (!Shrinks(element) || !Shown(element) || size <= MinimumFontSizePt) {
        return size;
    }
    Json trial = element;
    const double height = ValueRules::N(element, "heightMM");
    const auto fits = [&](double candidate) {
        trial["fontSizePt"] = candidate;
        trial["heightMM"] = std::max(SmallestTrialHeightMM, height - Orvane::Core::PointsToMM(candidate * TrialShortening));
        return !Cut(trial, shaper);
    };
    if (fits(size)) {
        return size;
    }
    // Smaller sizes are taken to fit better: the smallest k that fits is the largest size.
    const std::int64_t steps = StepCount(size);
    std::int64_t low = 0;
    std::int64_t high = steps;
    std::int64_t best = -1;
    while (low <= high) {
        const std::int64_t middle = (low + high) / 2;
        if (fits(Candidate(size, middle, steps))) {
            best = middle;
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return best >= 0 && best < steps ? Candidate(size, best, steps) : MinimumFontSizePt;
}

TextFit::DocumentPtr TextFit::ShrinkFixed(const DocumentPtr& document, TextShaper* shaper)
{
    const auto* elements = FitElementReads::Elements(document.get());
    if (shaper == nullptr || elements == nullptr) {
        return document;
    }
    std::shared_ptr<Json> shrunk;
    for (std::size_t index = 0; index < elements->size(); ++index) {
        const auto& element = (*elements)[index];
        if (!element.is_object() || !Shrinks(element)) {
            continue;
        }
        const double fitted = FittedSize(element, *shaper);
        if (fitted == ValueRules::N(element, "fontSizePt")) {
            continue;
        }
        if (!shrunk) {
            shrunk = std::make_shared<Json>(*document);
        }
        (*shrunk)["elements"][index]["fontSizePt"] = fitted;
    }
    return shrunk ? shrunk : document;
}

}
