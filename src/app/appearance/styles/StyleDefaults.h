// The source of the built-in look that the style engine lays the user's profile over.
#pragma once

#include "appearance/elements/PaintValue.h"
#include "appearance/elements/UiDescriptor.h"

#include <string>

namespace Tamsel {

// Its answers stay the same while a style service uses it, unless the service is told
// (InterfaceStyles::DefaultsChanged): the service keeps what it resolved.
class StyleDefaults {
public:
    // The value the element has when the profile says nothing of it.
    virtual PaintValue Value(const UiDescriptor& element, const std::string& theme, const std::string& part,
        const std::string& state, const std::string& property) const = 0;
    // The built-in value for exactly these arguments is frozen: compact windows leave it unchanged.
    virtual bool HasFrozen(const UiDescriptor& element, const std::string& theme, const std::string& part,
        const std::string& state, const std::string& property) const = 0;

protected:
    ~StyleDefaults() = default;
};

}
