// The rules of remembered window geometry.
#include "toolkit/windows/placement/WindowPlacementValue.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace Tamsel {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// The length also bounds the number of entries ValidateRoot accepts, so a new window id needs only
// this array and its size changed.
constexpr std::array<std::string_view, 12> Windows = {"home", "editor", "appearance", "symbols", "templates", "data",
    "data-columns", "imported-data", "sheets", "shortcuts", "notices", "data-shop-fields"};
// ValidateShape asks for exactly these five; a member added here makes files without it invalid.
constexpr std::array<std::string_view, 5> Members = {"width", "height", "x", "y", "scaling"};

constexpr double MinWidth = 128;
constexpr double MinHeight = 96;
constexpr double MaxSide = 10'000;
constexpr double MaxScaling = 16;
constexpr std::int64_t MaxCoordinate = 1'000'000;

constexpr const char* BadRoot = "Неверное хранилище положения окон";
constexpr const char* BadWindow = "Неверное окно в настройках положения";
constexpr const char* BadValues = "Недопустимые размеры или координаты окна";

bool IsMember(std::string_view key)
{
    return std::find(Members.begin(), Members.end(), key) != Members.end();
}

// The integer under the key; a value of another kind is refused as the reader refuses it.
std::int64_t Integer(const Json& node, const char* key)
{
    const Json& value = node.at(key);
    // Goes first because is_number_integer() is true for unsigned values as well. A value such as
    // 18446744073709551615 comes back as 1000001, which the coordinate check then refuses.
    if (value.is_number_unsigned()) {
        // Beyond every limit of the file; kept out of the signed range so it cannot wrap.
        return value.get<std::uint64_t>() > static_cast<std::uint64_t>(MaxCoordinate) ? MaxCoordinate + 1
                                                                                        : value.get<std::int64_t>();
    }
    if (!value.is_number_integer()) {
        throw TamselError("INVALID_INTEGER", key);
    }
    return value.get<std::int64_t>();
}

void ValidateRoot(const Json& root)
{
    // Two members, both of them known, leave no room for a third.
    if (!root.is_object() || root.size() != 2 || !root.contains("version") || !root.contains("windows")) {
        throw InvalidDataError(BadRoot);
    }
    const bool versionOne = Integer(root, "version") == 1;
    const Json& windows = root.at("windows");
    if (!versionOne || !windows.is_object() || windows.size() > Windows.size()) {
        throw InvalidDataError(BadRoot);
    }
}

// The count and the known names together prove that no member is missing, since the keys of an
// object are unique.
void ValidateShape(const std::string& id, const Json& window)
{
    if (!WindowPlacementValue::Kept(id) || !window.is_object() || window.size() != Members.size()) {
        throw InvalidDataError(BadWindow);
    }
    for (const auto& member : window.items()) {
        if (!IsMember(member.key())) {
            throw InvalidDataError(BadWindow);
        }
    }
}

// The limits are inclusive, except that scaling must be above 0. A NaN fails its comparisons and
// is refused too.
void ValidateValues(const Json& window)
{
    const double width = ValueRules::N(window, "width");
    const double height = ValueRules::N(window, "height");
    const double scaling = ValueRules::N(window, "scaling");
    const std::int64_t x = Integer(window, "x");
    const std::int64_t y = Integer(window, "y");
    const bool fits = width >= MinWidth && width <= MaxSide && height >= MinHeight && height <= MaxSide && scaling > 0
        && scaling <= MaxScaling && std::abs(x) <= MaxCoordinate && std::abs(y) <= MaxCoordinate;
    if (!fits) {
        throw InvalidDataError(BadValues);
    }
}

std::int32_t CheckedPixels(double value)
{
    // Written as a negated range so that NaN, for which both comparisons are false, also throws
    // instead of reaching the cast.
    if (!(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    return static_cast<std::int32_t>(value);
}

// The value held to [low, max(low, high)], in 64 bits so that no edge wraps.
std::int32_t Held(std::int64_t value, std::int64_t low, std::int64_t high)
{
    // Raising high to low keeps std::clamp valid when the window is larger than the area: low 0
    // and high -200 hold the value at 0, the area's near edge.
    return static_cast<std::int32_t>(std::clamp(value, low, std::max(low, high)));
}

}

std::span<const std::string_view> WindowPlacementValue::KeptWindows() { return Windows; }

bool WindowPlacementValue::Kept(std::string_view windowId)
{
    return std::find(Windows.begin(), Windows.end(), windowId) != Windows.end();
}

// Checks the shape of all windows before the values of any, so an unknown window late in the file
// is reported ahead of a bad size early in it.
void WindowPlacementValue::Validate(const Json& root)
{
    ValidateRoot(root);
    const Json& windows = root.at("windows");
    for (const auto& window : windows.items()) {
        ValidateShape(window.key(), window.value());
    }
    for (const auto& window : windows.items()) {
        ValidateValues(window.value());
    }
}

// Works out the size in units, then the corner in pixels. For an area of 1920 by 1040 at 0,0,
// scaling 1.5 and a frame of 16 by 39, a placement of 1300 by 500 at 300,400 becomes 1264 by 500
// at 0,231.
WindowPlacement WindowPlacementValue::Fit(
    const WindowPlacement& placement, QRect workArea, double scaling, QSizeF minimum, QSizeF frameExtra)
{
    const bool finite = std::isfinite(placement.Width) && std::isfinite(placement.Height) && std::isfinite(scaling)
        && std::isfinite(minimum.width()) && std::isfinite(minimum.height()) && std::isfinite(frameExtra.width())
        && std::isfinite(frameExtra.height());
    if (!finite || scaling <= 0 || workArea.width() <= 0 || workArea.height() <= 0) {
        throw InvalidDataError("Экран недоступен");
    }
    const double frameWidth = std::max(0.0, frameExtra.width());
    const double frameHeight = std::max(0.0, frameExtra.height());
    // Pixels become units before the frame is taken off: 1920 / 1.5 - 16 = 1264. At least one unit
    // remains even if the frame fills the area.
    const double availableWidth = std::max(1.0, workArea.width() / scaling - frameWidth);
    const double availableHeight = std::max(1.0, workArea.height() / scaling - frameHeight);
    // A minimum larger than the room gives way to the room.
    const double minimumWidth = std::min(minimum.width(), availableWidth);
    const double minimumHeight = std::min(minimum.height(), availableHeight);

    WindowPlacement fitted;
    fitted.Width = std::min(std::max(placement.Width, minimumWidth), availableWidth);
    fitted.Height = std::min(std::max(placement.Height, minimumHeight), availableHeight);
    // Rounded up so that the corner leaves space for a partly covered pixel: (39 + 500) * 1.5 =
    // 808.5 counts as 809, and the lowest top is 1040 - 809 = 231.
    const std::int32_t outerWidth = CheckedPixels(std::ceil((frameWidth + fitted.Width) * scaling));
    const std::int32_t outerHeight = CheckedPixels(std::ceil((frameHeight + fitted.Height) * scaling));
    const std::int64_t left = workArea.x();
    const std::int64_t top = workArea.y();
    fitted.X = Held(placement.X, left, left + workArea.width() - outerWidth);
    fitted.Y = Held(placement.Y, top, top + workArea.height() - outerHeight);
    return fitted;
}

// Centres on the area but holds the result inside the work area, which may be a different
// rectangle. A window 800 wide on an area at 100 with width 601 starts at 100 + (-199 / 2) = 1,
// before holding.
QPoint WindowPlacementValue::Centre(QSize window, QRect area, QRect workArea)
{
    // Integer division truncates towards zero, as the placement rule asks.
    const std::int64_t left = area.x() + (static_cast<std::int64_t>(area.width()) - window.width()) / 2;
    const std::int64_t top = area.y() + (static_cast<std::int64_t>(area.height()) - window.height()) / 2;
    return QPoint(Held(left, workArea.x(), static_cast<std::int64_t>(workArea.x()) + workArea.width() - window.width()),
        Held(top, workArea.y(), static_cast<std::int64_t>(workArea.y()) + workArea.height() - window.height()));
}

}
