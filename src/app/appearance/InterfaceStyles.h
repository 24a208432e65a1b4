// The style engine: resolves the look of bound controls and tells them when styles change.
#pragma once

#include "appearance/PaintValue.h"
#include "toolkit/UiDescriptor.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Tamsel {

// UI thread only. Made once by the main window; it must outlive every binding registered with it.
// There is no user appearance profile yet: Resolve answers the built-in light look.
class InterfaceStyles {
public:
    using Redraw = std::function<void()>;
    using Token = std::uint64_t;

    InterfaceStyles() = default;
    InterfaceStyles(const InterfaceStyles&) = delete;
    InterfaceStyles& operator=(const InterfaceStyles&) = delete;

    // The control is held weakly: once it is gone its callback no longer runs.
    Token Register(QWidget* control, Redraw redraw);
    void Unregister(Token token) noexcept;
    std::size_t LiveBindings() const;

    // Styles changed: runs the callback of every live registration, in registration order, and drops
    // the registrations whose control is gone.
    void Reapply();

    // The value of the element's part (role) in the state ("normal" or "inactive"). Only the property
    // "color" is known; an element or property without a built-in value is a programming fault of the
    // caller: InvalidOperationError.
    PaintValue Resolve(const UiDescriptor& element, const std::string& role, const std::string& state,
        const std::string& property) const;

    // Set while the on-screen element picker runs; controls ignore pointer presses meanwhile.
    bool PickerRunning() const noexcept { return pickerRunning_; }
    void SetPickerRunning(bool running) noexcept { pickerRunning_ = running; }

private:
    struct Registration {
        QPointer<QWidget> control;
        Redraw redraw;
    };

    std::map<Token, Registration> registrations_;
    Token nextToken_ = 1;
    bool pickerRunning_ = false;
};

}
