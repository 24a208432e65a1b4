// The calibrated colours the dark look is drawn from, by name.
#include "appearance/builtin/CalibratedPalette.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Tamsel {

CalibratedPalette CalibratedPalette::Read(const Orvane::Core::Json& root)
{
    CalibratedPalette palette;
    for (const auto& [name, channels] : root.items()) {
        const bool fourFractions = channels.is_array() && channels.size() == 4
            && std::all_of(channels.begin(), channels.end(), [](const Orvane::Core::Json& channel) {
                   // The number test comes first because get on a string channel would throw the
                   // JSON library's own error, not InvalidDataError. Both ends count: 0 and 1
                   // pass, 1.01 fails.
                   return channel.is_number() && std::isfinite(channel.get<double>()) && channel.get<double>() >= 0
                       && channel.get<double>() <= 1;
               });
        if (!fourFractions) {
            throw InvalidDataError("цвет «" + name + "» должен состоять из четырёх чисел от 0 до 1");
        }
        palette.colours_.emplace(name, channels.get<std::vector<double>>());
    }
    // Checked after the whole object is read, so its members may come in any order and the first
    // name missing in the order of Names is the one reported. A palette that Read returns thus has
    // a colour for each of Names.
    for (std::string_view name : Names) {
        if (!palette.colours_.contains(name)) {
            throw InvalidDataError("нет цвета «" + std::string(name) + "»");
        }
    }
    return palette;
}

PaintValue CalibratedPalette::Colour(std::string_view name) const
{
    // The map's std::less<> compares a string_view directly, without a temporary std::string.
    const auto found = colours_.find(name);
    if (found == colours_.end()) {
        throw std::out_of_range("no calibrated colour \"" + std::string(name) + "\"");
    }
    return PaintValue::Color(found->second);
}

}
