// The editor commands' actions and availability over the editor engine, which the command owner
// runs for their ids. No Qt.
#pragma once

#include "commands/Key.h"

#include <functional>
#include <string>
#include <vector>

namespace Orvane::Editor {
class EditorEngine;
}

namespace Tamsel {

struct EditorCommand {
    std::string Id;
    std::string Title;
    Tamsel::Key Key;
    bool Shift;
    std::function<void()> Run;
    std::function<bool()> Can;
};

namespace EditorCommands {

// In the command table's order, each with the engine operation it runs and its test. The engine
// and the print-mode test must outlive the list.
std::vector<EditorCommand> Setup(Orvane::Editor::EditorEngine& engine, std::function<bool()> printMode);

}

}
