// The per-window context through which controls are made and bound to the style engine.
#pragma once

#include "appearance/InterfaceStyles.h"
#include "toolkit/UiDescriptor.h"

#include <optional>
#include <string>

namespace Tamsel {

// One context serves one tree of windows; the main window makes it over its style engine, which
// must outlive the context and every control made through it.
class UiContext {
public:
    explicit UiContext(InterfaceStyles& styles) noexcept
        : styles_(styles)
    {
    }

    InterfaceStyles& Styles() const noexcept { return styles_; }

    // A new descriptor: line feeds and carriage returns of the name become spaces and the name is
    // cut to its first 120 UTF-16 units; the background owner is the parent; the instance "primary".
    static UiDescriptor Describe(const std::string& id, const std::string& name, const std::string& family,
        const std::string& role, const std::optional<std::string>& parent);

private:
    InterfaceStyles& styles_;
};

}
