// The element descriptor: the dotted id, name and family through which a control meets the style engine.
#pragma once

#include <optional>
#include <string>

namespace Tamsel {

// Replaced, never changed in place.
struct UiDescriptor {
    // Dotted lower-case words, also the element's style key, such as "sheets.grid.paint".
    std::string Id;
    // The part of Id before its first dot; the whole Id without a dot.
    std::string Window;
    // The human name on one line, at most 120 UTF-16 units.
    std::string Name;
    std::string Family;
    // The role within the family; may be empty.
    std::string Role;
    std::optional<std::string> Parent;
    // The element whose backing shows behind this one: the same as Parent.
    std::optional<std::string> BackgroundOwner;
    std::string Instance = "primary";
    std::optional<std::string> StyleOwner;

    friend bool operator==(const UiDescriptor&, const UiDescriptor&) = default;
};

}
