// The printing note of a barcode: its angle first, then its colour, then its lightness against
// what the label prints on.
#include "mainwindow/barcodes/BarcodePrintNote.h"

#include "core/document/AuthoringValues.h"
#include "core/document/MediaRules.h"
#include "core/json/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tamsel {
namespace {

constexpr double PrintNoteAngleTolerance = 0.01;
constexpr int PrintNoteColourSpread = 40;
constexpr double PrintNoteLightLuminance = 0.6;
constexpr std::uint32_t PrintNoteBlack = 0xFF000000;

bool PrintNoteSteppedAngle(const Orvane::Core::Json& element)
{
    const auto rotation = element.find("rotation");
    const double degrees = rotation != element.end() && rotation->is_number() ? rotation->get<double>() : 0.0;
    const double rest = std::abs(std::fmod(degrees, 90.0));
    return rest > PrintNoteAngleTolerance && std::abs(rest - 90.0) > PrintNoteAngleTolerance;
}

}

std::optional<std::string> BarcodePrintNote::Text(const Orvane::Core::Json& element, const Orvane::Core::Json& document)
{
    if (PrintNoteSteppedAngle(element)) {
        return "Под углом, не кратным 90°, штрихи печатаются лесенкой.";
    }
    const std::uint32_t colour = Orvane::Rendering::MediaRules::Color(element, "foreground", PrintNoteBlack);
    const int red = static_cast<int>((colour >> 16) & 0xFF);
    const int green = static_cast<int>((colour >> 8) & 0xFF);
    const int blue = static_cast<int>(colour & 0xFF);
    if (std::max({red, green, blue}) - std::min({red, green, blue}) > PrintNoteColourSpread) {
        return "Цветной штрихкод: сканер может его не прочитать.";
    }
    const double luminance = (0.2126 * red + 0.7152 * green + 0.0722 * blue) / 255.0;
    // Light bars print dark only on a label that inverts its output, and dark ones light there.
    const bool light = luminance > PrintNoteLightLuminance;
    if (light != Orvane::Core::AuthoringValues::Flag(document, "invertsOutput", false)) {
        return "Белый на чёрном: не все сканеры прочитают такой код.";
    }
    return std::nullopt;
}

}
