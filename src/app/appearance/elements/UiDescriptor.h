// The element descriptor: the dotted id, name, family and contract through which a control meets the
// style engine.
#pragma once

#include "appearance/elements/PartContract.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// Replaced, never changed in place.
struct UiDescriptor {
    // Dotted lower-case words, also the element's style key, such as "print-window.printer".
    std::string Id;
    // The part of Id before its first dot; the whole Id without a dot.
    std::string Window;
    // The human name on one line, at most 120 UTF-16 units.
    std::string Name;
    std::string Family;
    // The role within the family; may be empty.
    std::string Role;
    // The nearest enclosing element, learned when the control is attached.
    std::optional<std::string> Parent;
    // The nearest enclosing element with a backing part.
    std::optional<std::string> BackgroundOwner;
    // The element's contract (UiContracts::For).
    std::vector<PartContract> Parts;
    std::string Instance = "primary";
    // Numbers the element's builder gives the built-in values (a panel's gap and paddings).
    std::optional<std::map<std::string, double>> Metrics;
    // Another element whose style this one shares.
    std::optional<std::string> StyleOwner;

    // The first part with the id; none when the contract has no such part.
    const PartContract* Part(const std::string& id) const;

    friend bool operator==(const UiDescriptor&, const UiDescriptor&) = default;
};

}
