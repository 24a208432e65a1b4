// What a text control tells of an input method composing in it, so that keys such as Enter and
// Escape stay with the input method meanwhile.
#pragma once

class QWidget;

namespace Tamsel {

class ImeComposing {
public:
    // The input method shows a non-empty pre-edit text in the control.
    virtual bool Composing() const noexcept = 0;

    // Whether the widget is a text control with a composition in progress.
    static bool In(const QWidget* widget)
    {
        const auto* control = dynamic_cast<const ImeComposing*>(widget);
        return control != nullptr && control->Composing();
    }

protected:
    ~ImeComposing() = default;
};

}
