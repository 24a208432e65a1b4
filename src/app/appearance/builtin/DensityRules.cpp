/*
 * Decides whether a window is compact and how many side docks the main window shows, from sizes
 * and names alone. Resolve settles the level in steps: exempt surfaces, then a fixed policy, then
 * the thresholds of the surface. No state is kept here; the caller passes the present level or
 * dock count back in, and that is what makes entering and leaving differ. The policy names serve
 * both directions from one table.
 */
#include "appearance/builtin/DensityRules.h"

#include <array>
#include <utility>

namespace Tamsel {

namespace {

constexpr std::array<std::pair<DensityPolicy, std::string_view>, 3> PolicyNames {{
    {DensityPolicy::Auto, "Auto"},
    {DensityPolicy::Ordinary, "Ordinary"},
    {DensityPolicy::Compact, "Compact"},
}};

// The custom title bar's extra height that the manual's minimum leaves to the frame.
constexpr double TitleBarExtra = 32;

bool OneOf(const std::string& value, std::initializer_list<std::string_view> options)
{
    for (const std::string_view option : options) {
        if (value == option) {
            return true;
        }
    }
    return false;
}

}

std::optional<std::string_view> NameOf(DensityPolicy policy)
{
    for (const auto& [value, name] : PolicyNames) {
        if (value == policy) {
            return name;
        }
    }
    return std::nullopt;
}

std::optional<DensityPolicy> DensityPolicyNamed(std::string_view name)
{
    for (const auto& [value, known] : PolicyNames) {
        if (known == name) {
            return value;
        }
    }
    return std::nullopt;
}

DensityThresholds DensityRules::Thresholds(const std::string& surface)
{
    if (surface == "editor") {
        return {1180, 700, 1240, 740, 560, 420};
    }
    if (surface == "manual") {
        return {1000, 620, 1080, 660, 900, 560 - TitleBarExtra};
    }
    if (surface == "chooser") {
        return {1000, 620, 1080, 660, 560, 440};
    }
    if (surface == "appearance") {
        return {1040, 700, 1120, 760, 600, 480};
    }
    return {};
}

bool DensityRules::Exempt(const std::string& surface)
{
    return OneOf(surface, {"home", "symbols", "sheets", "data", "data-columns", "imported-data"});
}

bool DensityRules::Resolve(
    const std::string& surface, double width, double height, bool compactNow, bool first, DensityPolicy policy)
{
    if (Exempt(surface)) {
        return false;
    }
    if (policy != DensityPolicy::Auto) {
        return policy == DensityPolicy::Compact;
    }
    const DensityThresholds t = Thresholds(surface);
    // A surface without thresholds stays ordinary under Auto, though a Compact policy has already
    // made it compact above.
    if (t.EnterWidth == 0) {
        return false;
    }
    // At 1200 by 800 the editor keeps whichever level it has: 1200 is not below 1180 to enter, yet
    // is below 1240 to leave. A first call ignores the present level.
    if (first || !compactNow) {
        return width < t.EnterWidth || height < t.EnterHeight;
    }
    return width < t.LeaveWidth || height < t.LeaveHeight;
}

int DensityRules::Docks(double width, double height, int current, bool fresh)
{
    // A hidden dock needs 560 to come back; a shown one stays down to 520.
    if (height < 520 || (current == 0 && height < 560)) {
        return 0;
    }
    if (fresh) {
        return width >= 1024 ? 2 : width >= 740 ? 1 : 0;
    }
    // The present count moves the limits: at 1050 wide two docks stay two and one stays one until
    // 1064; at 760 a lone dock stays, while none stays none until 780.
    if (current == 2) {
        return width < 740 ? 0 : width < 1024 ? 1 : 2;
    }
    if (current == 1) {
        return width >= 1064 ? 2 : width >= 740 ? 1 : 0;
    }
    return width >= 1064 ? 2 : width >= 780 ? 1 : 0;
}

}
