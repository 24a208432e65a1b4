// The program's palette: named colour tokens with one value for the light look and one for the dark.
#pragma once

#include <string>
#include <string_view>

namespace Tamsel {

class DesignTokens {
public:
    // The token's colour as "#RRGGBB": the dark value when mode is exactly "Dark", the light value
    // for any other mode. A token not in the table is a programming fault: std::out_of_range.
    static std::string Hex(std::string_view token, std::string_view mode);
};

}
