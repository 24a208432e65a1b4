// The checks a stored appearance profile and a stored catalogue descriptor must pass.
#pragma once

#include "appearance/elements/UiDescriptor.h"
#include "appearance/styles/InterfaceProfile.h"

#include <map>
#include <string>

namespace Tamsel {

class ProfileValidation {
public:
    ProfileValidation() = delete;

    static constexpr std::size_t ValueLimit = 16384;
    static constexpr std::size_t MembershipLimit = 10000;
    static constexpr std::size_t GroupLimit = 5000;
    static constexpr std::size_t ColorLimit = 64;
    static constexpr std::size_t TargetLimit = 5000;

    // Returns when the profile is acceptable; InvalidDataError with the Russian message of the first
    // refusal otherwise. With a catalogue, every element the profile names must be in it and
    // support what the profile styles there; without one those target checks are left out.
    static void Validate(const InterfaceProfile& profile, const std::map<std::string, UiDescriptor>* catalogue);

    // "Несовместимая цель каталога." or "Несовместимые свойства каталога." for a descriptor the
    // catalogue file may not hold.
    static void ValidateDescriptor(const UiDescriptor& descriptor);
};

}
