// One stylable part of an element: its id, its name for people and, per property, the states it
// may be styled in.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Tamsel {

struct PartContract {
    // Property name and its states, in the order the contract lists them.
    using PropertyStates = std::vector<std::pair<std::string, std::vector<std::string>>>;

    std::string Id;
    std::string Name;
    PropertyStates Properties;

    // A "backing" part whose colour and visibility may be styled in the states: the one part of an
    // element that paints nothing but its backing.
    static PartContract Backing(std::string name, const std::vector<std::string>& states);

    // The states of the property; none when the part has no such property.
    const std::vector<std::string>* StatesOf(const std::string& property) const;

    friend bool operator==(const PartContract&, const PartContract&) = default;
};

}
