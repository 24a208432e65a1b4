// The default command table: every command of the program in its fixed order, with the shortcut
// metadata laid over it, and the main window's tool and alignment lists it is built from. No Qt.
#pragma once

#include "commands/AppCommand.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

struct ToolDefinition {
    std::string Id;
    std::string Title;
    std::string Icon;
    std::optional<Tamsel::Key> Key;
    bool Available = true;

    // The title, with the key's name in brackets when the tool has one.
    std::string Help() const;
};

struct AlignmentDefinition {
    // Ends in " (X)", the key.
    std::string Title;
    std::string Icon;
    int Alignment;
};

// An editor command as the main window lists it: the key takes Ctrl (Meta on macOS), and Shift
// when the flag is set.
struct EditorCommandKey {
    std::string Id;
    std::string Title;
    Tamsel::Key Key;
    bool Shift;
};

struct ShortcutMetadataRow {
    std::string ReferenceID;
    std::string Id;
    std::string Category;
    std::string Title;
    std::string Context;
};

namespace CommandTable {

const std::vector<ToolDefinition>& Tools();
const std::vector<AlignmentDefinition>& Alignments();
const std::vector<EditorCommandKey>& EditorCommands();
// The 85 rows; four name commands the table does not hold.
const std::vector<ShortcutMetadataRow>& Metadata();

// The whole default table, built in block order with the metadata laid over it last.
std::vector<AppCommand> DefineCommands();
// The main window's menu-only commands: no chords, no flags.
void AddMenuCommands(std::vector<AppCommand>& commands);
// Replaces each command a row names by a copy with the row's title, context, category and reference id.
std::vector<AppCommand> ApplyMetadata(std::vector<AppCommand> commands);

// The first command with the id (ordinal), or none.
const AppCommand* Find(const std::vector<AppCommand>& commands, std::string_view id);

}

}
