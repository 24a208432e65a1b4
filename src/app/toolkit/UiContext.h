// The per-window context through which windows and controls are made and bound to the style engine.
#pragma once

#include "appearance/InterfaceStyles.h"
#include "appearance/OwnedPickerBoundary.h"
#include "appearance/UiDescriptor.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// One context serves one tree of windows; the main window makes it over its style engine, which
// must outlive the context and every control made through it. UI thread only.
class UiContext {
public:
    explicit UiContext(InterfaceStyles& styles)
        : styles_(styles)
        , pickerBoundary_(styles)
    {
    }
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    InterfaceStyles& Styles() const noexcept { return styles_; }
    // The pointer presses the element picker took in this context's windows.
    OwnedPickerBoundary& PickerBoundary() noexcept { return pickerBoundary_; }

    // A new descriptor: line feeds and carriage returns of the name become spaces and the name is
    // cut to its first 120 UTF-16 units; the background owner is the parent; the instance "primary";
    // the parts are the family's contract with the three flags (UiContracts::For).
    static UiDescriptor Describe(const std::string& id, const std::string& name, const std::string& family,
        const std::string& role, const std::optional<std::string>& parent, bool icon = false, bool borderless = false,
        bool layout = false);

    // Registers the window under its window id, with the registry of secondary windows and the
    // element picker's input. While a visible window with the same id is registered, that one is
    // activated and the call fails with InvalidDataError "Это окно уже открыто."; a hidden one does
    // not block.
    void Window(QWidget& window, const std::string& id);

    // The registered windows that still exist, in registration order.
    std::vector<QWidget*> Windows() const;
    // The earliest registered visible window with the id, or none.
    QWidget* VisibleWindow(const std::string& id) const;

    // The window id stored on a registered window; empty for any other.
    static std::string WindowId(const QWidget& window);

private:
    InterfaceStyles& styles_;
    OwnedPickerBoundary pickerBoundary_;
    // Destroyed windows drop out by themselves.
    std::vector<QPointer<QWidget>> windows_;
};

}
