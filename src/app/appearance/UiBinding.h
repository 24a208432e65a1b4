// The link of a styled control to its element descriptor and the style engine.
#pragma once

#include "appearance/InterfaceStyles.h"
#include "toolkit/UiDescriptor.h"

#include <QWidget>

#include <functional>

namespace Tamsel {

// Registers the control while it lives; the style engine must outlive the binding.
class UiBinding {
public:
    // The redraw callback runs each time the styles change.
    UiBinding(InterfaceStyles& styles, QWidget* control, UiDescriptor element, InterfaceStyles::Redraw redraw);
    ~UiBinding();
    UiBinding(const UiBinding&) = delete;
    UiBinding& operator=(const UiBinding&) = delete;

    const UiDescriptor& Element() const noexcept { return element_; }
    InterfaceStyles& Styles() const noexcept { return styles_; }

private:
    InterfaceStyles& styles_;
    UiDescriptor element_;
    InterfaceStyles::Token token_;
};

}
