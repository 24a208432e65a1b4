// A command record of the command table and the display text of its first chord. No Qt.
#pragma once

#include "commands/CommandKey.h"

#include <memory>
#include <string>

namespace Tamsel {

// Never changed in place: a change of chords replaces the record by a copy. The chord lists are
// shared between copies, so that equality compares them by identity.
struct AppCommand {
    std::string Id;
    std::string Title;
    // "file", "edit", "view", "tools", "help", "system" or empty.
    std::string Group;
    std::string Context;
    std::shared_ptr<const CommandKeys> Mac = Empty();
    std::shared_ptr<const CommandKeys> Win = Empty();
    // Runs again while its key auto-repeats, and may overlap its own runs.
    bool Repeat = false;
    // Acts on canvas objects: a focused text field keeps its chord.
    bool Object = false;
    // Its chords compare with the physical key, whatever the layout.
    bool Plain = false;
    // The section of the shortcuts window; empty without metadata.
    std::string Category;
    std::string ReferenceID;

    bool operator==(const AppCommand&) const = default;

    const CommandKeys& Chords(bool mac) const { return mac ? *Mac : *Win; }
    // The first chord of the platform as the menus and tooltips show it; "" without one.
    std::string Display(bool mac) const;

    static std::shared_ptr<const CommandKeys> Keys(CommandKeys keys);
    static std::shared_ptr<const CommandKeys> Empty();
};

namespace ChordDisplay {
// The Windows form, with Meta written "Super+" as Linux desktops name it.
std::string Win(const CommandKey& chord);
std::string Mac(const CommandKey& chord, const std::string& referenceId);
}

}
