// The keys of a label element the canvas reads, with their defaults.
#pragma once

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"

#include <string>

namespace Tamsel::CanvasElements {

// Degrees, clockwise on screen; 0 when absent or null.
inline double Rotation(const Orvane::Core::Json& element)
{
    const auto found = element.find("rotation");
    return found != element.end() && found->is_number() ? found->get<double>() : 0;
}

inline bool Hidden(const Orvane::Core::Json& element)
{
    return Orvane::Core::AuthoringValues::Flag(element, "hidden", false);
}

inline bool Locked(const Orvane::Core::Json& element)
{
    return Orvane::Core::AuthoringValues::Flag(element, "locked", false);
}

inline std::string Text(const Orvane::Core::Json& element, const char* key)
{
    const auto found = element.find(key);
    return found != element.end() && found->is_string() ? found->get<std::string>() : std::string();
}

inline std::string Id(const Orvane::Core::Json& element) { return Text(element, "id"); }
inline std::string Kind(const Orvane::Core::Json& element) { return Text(element, "kind"); }

}
