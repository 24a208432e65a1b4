// The five-field keys of style values: theme, target, part, state and property joined by "|".
#pragma once

#include <string>
#include <vector>

namespace Tamsel::StyleKey {

std::string Join(const std::string& theme, const std::string& target, const std::string& part,
    const std::string& state, const std::string& property);

// The fields between the bars, empty ones and a trailing one kept ("a|" gives "a" and "").
std::vector<std::string> Fields(const std::string& key);

}
