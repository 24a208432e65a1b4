// Making and looking up the parts of an element's contract.
#include "appearance/elements/UiDescriptor.h"

#include <algorithm>
#include <utility>

namespace Tamsel {

// Builds the common backing part, and finds parts and their state lists by exact name, so a caller
// can go from a descriptor to a part and on to the states of one property.
PartContract PartContract::Backing(std::string name, const std::vector<std::string>& states)
{
    return PartContract {"backing", std::move(name), {{"color", states}, {"visible", states}}};
}

const std::vector<std::string>* PartContract::StatesOf(const std::string& property) const
{
    const auto found = std::find_if(
        Properties.begin(), Properties.end(), [&property](const auto& entry) { return entry.first == property; });
    // The pointer leads into Properties and lasts only while that vector is unchanged.
    return found == Properties.end() ? nullptr : &found->second;
}

const PartContract* UiDescriptor::Part(const std::string& id) const
{
    const auto found = std::find_if(Parts.begin(), Parts.end(), [&id](const PartContract& part) { return part.Id == id; });
    return found == Parts.end() ? nullptr : &*found;
}

}
