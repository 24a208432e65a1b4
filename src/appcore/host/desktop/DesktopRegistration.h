// The per-user registration of our document types with the desktop (XDG): the program's icon in the
// hicolor theme, the type definitions, the application entry, the default application for label
// documents and the thumbnailer entry, rewritten only when what is stored does not already point
// at this copy of the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tamsel::DesktopRegistration {

// Runs one of the desktop's cache tools (its name first, then its arguments).
using ToolRunner = std::function<void(const std::vector<std::string>& arguments)>;

struct Inputs {
    // The running program file; empty when unknown, and nothing is registered.
    std::string Program;
    // $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults.
    std::string DataHome;
    std::string ConfigHome;
    ToolRunner RunTool;
};

enum class Outcome {
    // The program is unknown: nothing was looked at.
    Skipped,
    // Every file already held what this copy would write: nothing was written, no tool was run.
    Current,
    // The files that differed were written and the desktop's caches were refreshed.
    Written,
    // A file could not be read or written (I/O, access, a link in the way): files written before stay.
    Stopped,
};

// The inputs of the running program: /proc/self/exe, the XDG folders, and the tools run when
// present on PATH with a time limit.
Inputs ForThisProgram();

// Never throws: a failure stops the registration where it happened.
Outcome Register(const Inputs& inputs);

// Registers the running program; the hand-over code calls it once the main window has opened.
void Register();

}
