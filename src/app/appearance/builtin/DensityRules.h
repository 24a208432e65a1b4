// When a window is compact: the size thresholds of each surface, the user's policy and the side
// docks of the main window for its size. Pure functions of their arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

// Stored by name in the density file.
enum class DensityPolicy { Auto = 0, Ordinary = 1, Compact = 2 };

// "Auto", "Ordinary" or "Compact"; a value outside the enumeration has no name.
std::optional<std::string_view> NameOf(DensityPolicy policy);
// The policy named exactly so; none for any other text.
std::optional<DensityPolicy> DensityPolicyNamed(std::string_view name);

struct DensityThresholds {
    // Below either, a window that is not compact becomes compact.
    double EnterWidth = 0;
    double EnterHeight = 0;
    // A compact window becomes ordinary only when at least this wide and at least this high.
    double LeaveWidth = 0;
    double LeaveHeight = 0;
    // The window's minimum size while the screen allows it.
    double MinWidth = 0;
    double MinHeight = 0;

    friend bool operator==(const DensityThresholds&, const DensityThresholds&) = default;
};

class DensityRules {
public:
    // An EnterWidth of 0: the surface has no size thresholds.
    static DensityThresholds Thresholds(const std::string& surface);
    // Windows that are never compact and whose controls the density manager never changes.
    static bool Exempt(const std::string& surface);
    // The level, true for compact. Entering and leaving use separate thresholds so that a window
    // resized around one does not flicker.
    static bool Resolve(const std::string& surface, double width, double height, bool compactNow, bool first,
        DensityPolicy policy);
    // The main window's side docks, 0 to 2, for its client size and the count it shows now; the
    // fresh flag is for its first arrangement only.
    static int Docks(double width, double height, int current, bool fresh);
};

}
