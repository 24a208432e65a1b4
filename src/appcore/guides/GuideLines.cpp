// The same-line test over positions in order: only the neighbours of a position are compared.
#include "appcore/guides/GuideLines.h"

#include <cmath>

namespace Tamsel {

bool GuideLines::SamePosition(double a, double b) { return std::abs(a - b) < SameLineDistanceMM; }

bool GuideLines::Holds(std::string_view orientation, double positionMM) const
{
    const auto found = lines_.find(orientation);
    if (found == lines_.end()) {
        return false;
    }
    // The window is twice the distance wide on each side, so that rounding in the bounds can never
    // leave out a position the exact test below takes: the answer is that of comparing with all.
    const std::set<double>& positions = found->second;
    const double reach = 2 * SameLineDistanceMM;
    for (auto at = positions.lower_bound(positionMM - reach); at != positions.end() && *at <= positionMM + reach; ++at) {
        if (SamePosition(*at, positionMM)) {
            return true;
        }
    }
    return false;
}

void GuideLines::Add(std::string_view orientation, double positionMM)
{
    auto found = lines_.find(orientation);
    if (found == lines_.end()) {
        found = lines_.emplace(std::string(orientation), std::set<double>()).first;
    }
    found->second.insert(positionMM);
}

}
