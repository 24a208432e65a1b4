// Which elements throwing the appearance draft away repaints, and which it measures again.
#pragma once

#include "appearance/styles/InterfaceProfile.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Tamsel {

struct DiscardChanges {
    std::set<std::string> Paint;
    std::set<std::string> Metrics;

    // The differences between the draft and the saved profile in the theme; `inheritors` widens ids
    // to the elements below them (InterfaceStyles::Inheritors).
    static DiscardChanges Between(const std::string& theme, const InterfaceProfile& draft,
        const InterfaceProfile& saved,
        const std::function<std::set<std::string>(const std::vector<std::string>&)>& inheritors);
};

}
