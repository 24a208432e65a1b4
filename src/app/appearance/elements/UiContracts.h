// The stylable parts, properties and states of each element family, and the checks of single values.
#pragma once

#include "appearance/elements/PaintValue.h"
#include "appearance/elements/PartContract.h"
#include "appearance/elements/UiDescriptor.h"

#include <string>
#include <vector>

namespace Tamsel {

class UiContracts {
public:
    UiContracts() = delete;

    // The family's contract. `icon` adds the icon part, `borderless` leaves the border out, `layout`
    // adds the layout part; the separator, service and sheet-grid contracts ignore the three. Any
    // family not known gets the panel contract.
    static std::vector<PartContract> For(
        const std::string& family, bool icon = false, bool borderless = false, bool layout = false);

    // A part whose every property takes the same states.
    static PartContract Part(std::string id, std::string name, const std::vector<std::string>& states,
        const std::vector<std::string>& properties);

    // Equal names, or both a caption of some kind.
    static bool CompatibleFamily(const std::string& first, const std::string& second);

    // The first part of the descriptor with the id lists the property in the state.
    static bool Supports(
        const UiDescriptor& descriptor, const std::string& part, const std::string& property, const std::string& state);

    // Stored combinations accepted although the contract no longer lists them.
    static bool LegacyInert(
        const UiDescriptor& descriptor, const std::string& part, const std::string& property, const std::string& state);

    // Returns when the value suits the property; InvalidDataError with the Russian message otherwise.
    static void Validate(const std::string& part, const std::string& property, const PaintValue& value);

    // The 15 families the catalogue accepts.
    static const std::vector<std::string>& Families();
};

}
