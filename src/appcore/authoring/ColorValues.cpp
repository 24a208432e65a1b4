/*
 * Moves a colour between its JSON object and a plain list of four numbers, with one key table
 * fixing which position belongs to which member in both directions.
 */
#include "appcore/authoring/ColorValues.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace Tamsel {
namespace {

// The order is the channel order of the lists taken and returned, so changing it changes what each
// index means.
constexpr std::array<std::string_view, 4> Channels = {"r", "g", "b", "a"};

}

std::vector<double> ReadColorValue(const Orvane::Core::Json& color)
{
    std::vector<double> channels;
    channels.reserve(Channels.size());
    for (const std::string_view key : Channels) {
        // A number out of range is no error: 1.5 is read as 1.
        channels.push_back(std::clamp(Orvane::Core::ValueRules::N(color, key), 0.0, 1.0));
    }
    return channels;
}

Orvane::Core::Json ColorValueObject(std::span<const double> color)
{
    // The loop below indexes the colour by the key table, so the counts must agree before it runs.
    if (color.size() != Channels.size()) {
        throw std::invalid_argument("A colour value has four channels");
    }
    Orvane::Core::Json object = Orvane::Core::Json::object();
    for (std::size_t i = 0; i < Channels.size(); ++i) {
        object[std::string(Channels[i])] = color[i];
    }
    return object;
}

}
