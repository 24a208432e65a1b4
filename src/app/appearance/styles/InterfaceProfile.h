// The user's appearance profile: values over the built-in look, style groups and their members.
#pragma once

#include "appearance/elements/PaintValue.h"

#include <map>
#include <string>
#include <vector>

namespace Tamsel {

// Elements of one family that share values.
struct StyleGroup {
    // 32 hexadecimal digits, its key in InterfaceProfile::Groups.
    std::string Id;
    std::string Name;
    std::string Family;

    friend bool operator==(const StyleGroup&, const StyleGroup&) = default;
};

// A new profile holds the defaults.
struct InterfaceProfile {
    int Schema = 1;
    std::vector<PaintValue> SavedColors;
    bool LocatorEnabled = true;
    PaintValue LocatorColor = PaintValue::Color({0, 142.0 / 255.0, 1, 1});
    // Style key (InterfaceStyles::Key) to the user's value.
    std::map<std::string, PaintValue> Values;
    // Group id to group.
    std::map<std::string, StyleGroup> Groups;
    // Theme and element id joined by "|" to a group id.
    std::map<std::string, std::string> Membership;

    friend bool operator==(const InterfaceProfile&, const InterfaceProfile&) = default;
};

}
