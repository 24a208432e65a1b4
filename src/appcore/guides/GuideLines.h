// The lines guides stand on, kept per orientation in position order, so that telling whether a new
// guide would double one stays quick over the thousands of edges a layout of 1000 columns and 1000
// rows makes.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace Tamsel {

class GuideLines {
public:
    // Guides of one orientation closer than this are one line.
    static constexpr double SameLineDistanceMM = 0.0001;

    // The positions are closer than SameLineDistanceMM.
    static bool SamePosition(double a, double b);

    // A line of the orientation stands at the same position.
    bool Holds(std::string_view orientation, double positionMM) const;
    void Add(std::string_view orientation, double positionMM);

private:
    std::map<std::string, std::set<double>, std::less<>> lines_;
};

}
