// The sections of the shortcuts window and the commands a search text finds.
#pragma once

#include "commands/AppCommand.h"

#include <QString>

#include <string>
#include <vector>

namespace Tamsel::ShortcutSearch {

// The nine sections in the order the window lists them; they are the commands' categories.
const std::vector<std::string>& Sections();
constexpr const char* DefaultSection = "Файл";

// The title and context through the interface-language catalogue, the display of the first chord
// and its key caps run together.
QString SearchableText(const AppCommand& command);
// The commands with a reference id whose searchable text holds the query (letter case ignored), in
// the order of the shortcut metadata; an empty query takes all of them.
std::vector<AppCommand> Matches(const std::vector<AppCommand>& commands, const QString& query);

}
