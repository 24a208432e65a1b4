// The main window's output medium, on which planning, route checks and delivery branch.
#pragma once

#include <string_view>

namespace Tamsel::OutputMedium {

// Labels on a roll.
inline constexpr const char* Roll = "roll";
// Labels laid out on A4 sheet templates.
inline constexpr const char* A4 = "a4";

// Any other text counts as the roll.
inline bool OnSheets(std::string_view medium)
{
    return medium == A4;
}

}
