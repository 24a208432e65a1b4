// The layout's guides built in the order the form shows its sections, merged under the document's
// cap, and the form's texts read into settings.
#include "appcore/guides/GuideLayout.h"

#include "appcore/guides/GuideLines.h"
#include "appcore/shell/MeasurementUnits.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/CultureNumbers.h"
#include "core/text/GuidText.h"
#include "core/text/TypedNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Tamsel {

using Orvane::Core::Json;
namespace {

// Both limits bind typed values only: GuideFieldValue applies them, while Build takes what the
// settings hold. CountError and SizeError spell out the same numbers.
constexpr double GuideSizeLimitMM = 1000;
constexpr double GuideCountLimit = 1000;

// One direction of the layout: columns across the width, rows down the height.
struct GuideDirection {
    // Enabled to LastMargin are keys of the settings; LabelSize is a key of the label.
    const char* Enabled;
    const char* Count;
    const char* Size;
    const char* Gap;
    const char* FirstMargin;
    const char* LastMargin;
    const char* LabelSize;
    const char* Orientation;
    // The two halves of the overflow message, before and after the count and size.
    const char* TooLarge;
    const char* Beyond;
};

// The order shows in results: Build makes the column edges before the row edges, and Read reports
// columns that do not fit before rows.
constexpr std::array<GuideDirection, 2> GuideDirections {{
    {"columnsEnabled", "columns", "columnWidthMM", "gapX", "left", "right", "widthMM", "vertical",
        "Столбцы не помещаются: ", " шире этикетки"},
    {"rowsEnabled", "rows", "rowHeightMM", "gapY", "top", "bottom", "heightMM", "horizontal",
        "Строки не помещаются: ", " выше этикетки"},
}};

// When several texts are bad, the first in this order gets the error. Read wants all ten, even the
// row fields while rows are off.
constexpr std::array<std::string_view, 10> GuideFieldKeys {
    "columns", "columnWidthMM", "gapX", "rows", "rowHeightMM", "gapY", "top", "left", "bottom", "right"};

const Json& GuideDefaults()
{
    // Built once, on first use; every flag or number looked up needs its key in Defaults.
    static const Json defaults = GuideLayout::Defaults();
    return defaults;
}

// The settings' flag, else its default.
bool GuideFlag(const Json& settings, const char* key)
{
    const auto found = settings.find(key);
    if (found == settings.end()) {
        return GuideDefaults()[key].get<bool>();
    }
    // Only a missing key takes the default: a null under the key is refused here.
    if (!found->is_boolean()) {
        throw TamselError("INVALID_BOOLEAN", key);
    }
    return found->get<bool>();
}

// The settings' number, else its default.
double GuideNumber(const Json& settings, const char* key)
{
    // Presence alone decides, so a bad value under the key is not replaced by the default.
    return Orvane::Core::ValueRules::N(settings.contains(key) ? settings : GuideDefaults(), key);
}

// A count as a whole number: fractions cut off, 2^31 and more the largest int, not-a-number 0.
int WholeCellCount(double count)
{
    if (std::isnan(count)) {
        return 0;
    }
    constexpr double Largest = std::numeric_limits<int>::max();
    constexpr double Smallest = std::numeric_limits<int>::min();
    // Clamped before the cast, because converting a double outside int's range is undefined. 2.9
    // gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
    return static_cast<int>(std::clamp(std::trunc(count), Smallest, Largest));
}

// The guides built so far and the lines they stand on; their ids are drawn all at once at the end.
class BuiltGuides {
public:
    void Add(const char* orientation, double positionMM)
    {
        // The first guide on a line wins, so the order of calls decides which one stays.
        // Not-a-number must be turned away before it reaches the sorted set in GuideLines, whose
        // ordering it would break.
        if (!std::isfinite(positionMM) || lines_.Holds(orientation, positionMM)) {
            return;
        }
        lines_.Add(orientation, positionMM);
        // Keeps the order of adding, which the sorted lines lose.
        made_.push_back({orientation, positionMM});
    }

    Json Take() const
    {
        const std::vector<std::string> ids = Orvane::Core::GuidText::NewMany(made_.size());
        Json guides = Json::array();
        for (std::size_t i = 0; i < made_.size(); ++i) {
            Json guide = Json::object();
            guide["id"] = ids[i];
            guide["orientation"] = made_[i].Orientation;
            guide["positionMM"] = made_[i].PositionMM;
            guides.push_back(std::move(guide));
        }
        return guides;
    }

private:
    struct Made {
        // Only the pointer is kept, which holds because Build passes the string literals of
        // GuideDirections.
        const char* Orientation;
        double PositionMM;
    };

    GuideLines lines_;
    std::vector<Made> made_;
};

// The orientation and position of a guide of the document, none for one that lacks either.
struct GuideLine {
    std::string Orientation;
    double PositionMM = 0;
};
std::optional<GuideLine> GuideLineOf(const Json& guide)
{
    const auto orientation = guide.find("orientation");
    const auto position = guide.find("positionMM");
    if (orientation == guide.end() || !orientation->is_string() || position == guide.end() || !position->is_number()) {
        return std::nullopt;
    }
    return GuideLine {orientation->get<std::string>(), position->get<double>()};
}

// Anything but an array counts as no guides. The result is a copy, so Merge and Append can add to
// it and still leave the document's list alone if they throw.
Json GuideList(const Json& guides) { return guides.is_array() ? guides : Json::array(); }

[[noreturn]] void RefuseMoreGuides() { throw InvalidDataError(GuideLayout::FullText); }

// The field's value in the settings' terms, or none when the text does not make one.
std::optional<Json> GuideFieldValue(std::string_view key, const std::optional<double>& typed, std::string_view units)
{
    if (!typed) {
        return std::nullopt;
    }
    if (GuideLayout::IsCount(key)) {
        // Not-a-number fails the first test, since it differs even from itself; what passes is 1
        // to 1000 and fits the cast below.
        if (*typed != std::trunc(*typed) || *typed < 1 || *typed > GuideCountLimit) {
            return std::nullopt;
        }
        return Json(static_cast<std::int64_t>(*typed));
    }
    const double millimetres = ToMM(units, *typed);
    // The limit is checked after conversion, so it is 1000 mm whatever the units. The negated
    // comparison also refuses not-a-number.
    if (*typed < 0 || !(millimetres <= GuideSizeLimitMM)) {
        return std::nullopt;
    }
    return Json(millimetres);
}

// Columns or rows of an explicit size wider or higher than the label, margins included.
std::optional<GuideFormError> GuideOverflow(
    const GuideDirection& direction, std::string_view units, const Json& label, const Json& settings)
{
    const double size = GuideNumber(settings, direction.Size);
    // A size of 0 asks Build to share out the room, so there is no explicit size to check.
    if (!GuideFlag(settings, direction.Enabled) || size <= 0) {
        return std::nullopt;
    }
    const int count = WholeCellCount(GuideNumber(settings, direction.Count));
    const double margins = GuideFlag(settings, "marginsEnabled")
        ? GuideNumber(settings, direction.FirstMargin) + GuideNumber(settings, direction.LastMargin)
        : 0;
    // Three columns of 30 mm with gaps of 2 and margins of 5 take 2 × 2 + 90 + 10 = 104 mm, too
    // much for a label 100 mm wide.
    const double taken = GuideNumber(settings, direction.Gap) * (count - 1) + count * size + margins;
    // The tolerance keeps rounding from refusing a layout that fits exactly.
    if (taken <= Orvane::Core::ValueRules::N(label, direction.LabelSize) + GuideLines::SameLineDistanceMM) {
        return std::nullopt;
    }
    // The error goes under the size field, even if the count or a gap is what grew. The size is
    // turned back from mm into the form's units for the message.
    return GuideFormError {direction.Size,
        direction.TooLarge + std::to_string(count) + " × " + Orvane::Core::CultureNumbers::AtMost(FromMM(units, size), 2)
            + " " + std::string(LengthUnitCaption(units)) + direction.Beyond};
}

}

Json GuideLayout::DefaultColor() { return Json {{"r", 0.18}, {"g", 0.48}, {"b", 0.95}, {"a", 1}}; }

Json GuideLayout::Defaults()
{
    Json settings = Json::object();
    settings["columnsEnabled"] = true;
    settings["rowsEnabled"] = false;
    settings["marginsEnabled"] = true;
    settings["replace"] = false;
    settings["columns"] = 1;
    settings["rows"] = 1;
    // Zero means automatic: Build divides the room between the cells.
    settings["columnWidthMM"] = 0;
    settings["rowHeightMM"] = 0;
    settings["gapX"] = 0;
    settings["gapY"] = 0;
    for (const char* margin : {"left", "right", "top", "bottom"}) {
        settings[margin] = 5;
    }
    settings["guideColor"] = DefaultColor();
    return settings;
}

std::span<const std::string_view> GuideLayout::FieldKeys() { return GuideFieldKeys; }

bool GuideLayout::IsCount(std::string_view key) { return key == "columns" || key == "rows"; }

Json GuideLayout::Build(const Json& label, const Json& settings)
{
    const bool margins = GuideFlag(settings, "marginsEnabled");
    // With margins off their values are not even read; a negative margin counts as 0.
    const auto margin = [&](const char* key) { return margins ? std::max(0.0, GuideNumber(settings, key)) : 0.0; };

    BuiltGuides built;
    // Margin guides first, held to the label's edges; left and right, then top and bottom.
    for (const GuideDirection& direction : GuideDirections) {
        // Depends on the margins flag alone, so a direction that is switched off still gets its
        // two margin guides.
        if (margins) {
            const double extent = Orvane::Core::ValueRules::N(label, direction.LabelSize);
            built.Add(direction.Orientation, std::min(extent, margin(direction.FirstMargin)));
            // A margin larger than the label stops at the opposite edge: 120 on a 100 mm label
            // puts the first guide at 100 and the last at 0.
            built.Add(direction.Orientation, std::max(0.0, extent - margin(direction.LastMargin)));
        }
    }
    for (const GuideDirection& direction : GuideDirections) {
        if (!GuideFlag(settings, direction.Enabled)) {
            continue;
        }
        const double first = margin(direction.FirstMargin);
        const double room = Orvane::Core::ValueRules::N(label, direction.LabelSize) - first - margin(direction.LastMargin);
        // At least one cell, which also keeps the division below from dividing by zero.
        const int count = std::max(1, WholeCellCount(GuideNumber(settings, direction.Count)));
        const double gap = std::max(0.0, GuideNumber(settings, direction.Gap));
        double size = GuideNumber(settings, direction.Size);
        if (size <= 0) {
            // A 100 mm label with margins of 5 leaves 90; three columns with gaps of 3 get (90 -
            // 6) / 3 = 28 each. Gaps wider than the room give size 0, and both edges of a cell
            // fall on one line.
            size = std::max(0.0, room - (count - 1) * gap) / count;
        }
        double at = first;
        for (int cell = 0; cell < count; ++cell) {
            // In that example the edges are 5, 33, 36, 64, 67 and 95; 5 and 95 already stand as
            // margin guides, so four are added. With no gap, neighbouring cells share one guide.
            built.Add(direction.Orientation, at);
            built.Add(direction.Orientation, at + size);
            at += size + gap;
        }
    }
    return built.Take();
}

bool GuideLayout::SameLine(const Json& a, const Json& b)
{
    using Orvane::Core::ValueRules;
    // Uses the same distance test as GuideLines, so it agrees with what Build and Merge take for a
    // double.
    return ValueRules::S(a, "orientation") == ValueRules::S(b, "orientation")
        && GuideLines::SamePosition(ValueRules::N(a, "positionMM"), ValueRules::N(b, "positionMM"));
}

Json GuideLayout::Merge(const Json& existingGuides, const Json& built, bool replace)
{
    Json merged = replace ? Json::array() : GuideList(existingGuides);
    GuideLines lines;
    for (const Json& guide : merged) {
        // An existing guide without a readable line stays in the list but blocks no built one.
        // Existing guides that double each other stay too.
        if (const std::optional<GuideLine> line = GuideLineOf(guide)) {
            lines.Add(line->Orientation, line->PositionMM);
        }
    }
    for (const Json& guide : built) {
        const std::optional<GuideLine> line = GuideLineOf(guide);
        // A built guide without a line is left out. Each one taken is recorded at once, so later
        // built guides are compared with it as well.
        if (line && !lines.Holds(line->Orientation, line->PositionMM)) {
            lines.Add(line->Orientation, line->PositionMM);
            merged.push_back(guide);
        }
    }
    // Counted after doubles are dropped: a full document still accepts a layout whose guides all
    // stand on its lines.
    if (merged.size() > MaximumGuides) {
        RefuseMoreGuides();
    }
    return merged;
}

Json GuideLayout::Append(const Json& existingGuides, Json guide)
{
    Json guides = GuideList(existingGuides);
    // Checked before adding, so 999 guides may become 1000. Unlike Merge, this does not look for a
    // guide on the same line.
    if (guides.size() >= MaximumGuides) {
        RefuseMoreGuides();
    }
    guides.push_back(std::move(guide));
    return guides;
}

std::optional<double> GuideLayout::TypedNumber(std::string_view text) { return Orvane::Core::TypedNumbers::Read(text); }

std::optional<GuideFormError> GuideLayout::Read(
    const std::map<std::string, std::string>& texts, std::string_view units, const Json& label, Json& settings)
{
    for (const std::string_view key : GuideFieldKeys) {
        const auto text = texts.find(std::string(key));
        // A field missing from the texts fails just like one that does not read.
        const std::optional<Json> value
            = GuideFieldValue(key, text == texts.end() ? std::nullopt : TypedNumber(text->second), units);
        if (!value) {
            return GuideFormError {std::string(key), IsCount(key) ? CountError : SizeError};
        }
        // Written as it goes: after an error the settings already hold the fields read before it,
        // so a caller that must keep the old ones passes a copy.
        settings[std::string(key)] = *value;
    }
    // Waits until all fields are read, since the check combines count, size, gap and margins.
    for (const GuideDirection& direction : GuideDirections) {
        if (std::optional<GuideFormError> overflow = GuideOverflow(direction, units, label, settings)) {
            return overflow;
        }
    }
    return std::nullopt;
}

}
