// A self-drawn button as the style engine asks it: whether it is selected and which paint state it
// draws in, so that the accessories of a selected row take the row's text colour.
#pragma once

#include <string>

namespace Tamsel {

class ISelectableButton {
public:
    virtual bool Selected() const = 0;
    // "disabled", "inactive", "selectedHover", "selected", "pressed", "hover" or "normal".
    virtual std::string PaintState() const = 0;

protected:
    ~ISelectableButton() = default;
};

}
