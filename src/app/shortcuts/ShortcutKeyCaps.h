// The key caps a chord is shown with in the shortcuts window: modifiers first, then the key, with
// arrows and punctuation as their signs. No Qt.
#pragma once

#include "commands/AppCommand.h"

#include <optional>
#include <string>
#include <vector>

namespace Tamsel::ShortcutKeyCaps {

// "Ctrl", "Super" (Meta), "Alt", "Shift" in that order, then the key's cap; none gives no caps.
std::vector<std::string> Caps(const std::optional<CommandKey>& chord);
// The caps of the command's first chord in use here; none without one.
std::vector<std::string> CommandCaps(const AppCommand& command);
std::string Joined(const std::vector<std::string>& caps, const std::string& separator);

}
