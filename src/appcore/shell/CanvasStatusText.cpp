/*
 * Formats the lengths, zoom and count as text, puts them into a translated pattern by slot number,
 * then fixes the Russian plural at the end. The plural step has to come last, because it looks at
 * the ending of the filled text.
 */
#include "appcore/shell/CanvasStatusText.h"

#include "appcore/shell/MeasurementUnits.h"
#include "barcode/quality/QualityNumbers.h"
#include "localization/CountWords.h"
#include "localization/UiLanguage.h"

#include <array>
#include <cmath>
#include <string>

namespace Tamsel {
namespace {

// Puts each argument in place of its "{n}".
std::string FilledStatusPattern(std::string pattern, const std::array<std::string, 5>& arguments)
{
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string slot = "{" + std::to_string(index) + "}";
        // The search resumes behind the inserted text, so an argument that contains its own slot
        // cannot loop forever, and a slot that a translation repeats is filled each time.
        for (std::size_t at = pattern.find(slot); at != std::string::npos; at = pattern.find(slot, at + arguments[index].size())) {
            pattern.replace(at, slot.size(), arguments[index]);
        }
    }
    return pattern;
}

}

std::string CanvasStatusText(double widthMM, double heightMM, std::string_view units, double zoom, std::int64_t count)
{
    const auto shown = [units](double millimetres) {
        return Orvane::Barcode::QualityNumbers::Decimals(FromMM(units, millimetres), 0, 4);
    };
    // nearbyint rounds half to even in the default rounding mode: 12.5 % reads 12.
    const double percent = std::nearbyint(zoom * 100);
    // A NaN or infinite zoom reads 0, since converting such a value to an integer is undefined.
    std::string text = FilledStatusPattern(UiLanguage::Text("{0} × {1} {2} · {3}% · {4} объектов"),
        {shown(widthMM), shown(heightMM), UiLanguage::Text(std::string(LengthUnitCaption(units))),
            std::isfinite(percent) ? std::to_string(static_cast<std::int64_t>(percent)) : std::string("0"),
            std::to_string(count)});
    static const std::string many = " объектов";
    if (text.ends_with(many)) {
        // The + 1 leaves the space in place: for a count of 3, "3 объектов" becomes "3 объекта".
        text.replace(text.size() - many.size() + 1, std::string::npos, CountWords::Word(count, "объект", "объекта", "объектов"));
    }
    return text;
}

}
