// Where and when each command of the table may run: the groups of windows and commands, and the
// rules in the order in which they decide. No Qt: the window that asks gathers the moment.
#pragma once

#include "commands/AppCommand.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

// The window a command is asked for: its tag ("editor" for the main window, "" for a window without
// one), and whether it is the main window itself.
struct RuleWindow {
    std::string Id;
    bool Main = false;
};

// What the rules ask about the moment. The questions are asked only when a rule needs them.
struct CommandMoment {
    RuleWindow Window;
    // The common checks failed: the window hidden or blocked by a modal one, an operating-system
    // dialog or the element picker open, an input-method composition in a field, or the registry of
    // secondary windows holding the command back.
    bool Blocked = false;
    // No command action or window task runs.
    bool Idle = true;
    bool DocumentOpen = false;
    // The window's keyboard focus is in a text box.
    bool FocusedField = false;
    bool FromKey = false;
    // The main window's keyboard focus is on the canvas or the layers list.
    std::function<bool()> ObjectContext;
    // The menu-only commands' own test.
    std::function<bool(const std::string& id)> MenuCan;
    // The main window's side sheet grid holds the focus, no text box does.
    std::function<bool()> GridRouting;
    // A template or sheet window's answer for the id; none when the window is neither.
    std::function<std::optional<bool>(const std::string& id)> TemplateWindowCan;
    std::function<std::optional<bool>(const std::string& id)> SheetWindowCanRoute;
    // The state test of an object command reaching the object rules: a tool, alignment,
    // distribution, panning, a nudge, the clipboard, deletion or an editor command.
    std::function<bool(const std::string& id)> ObjectState;
};

namespace CommandRules {

bool Available(const AppCommand& command, const CommandMoment& moment);
// The rules for the commands added to the table and the routes into the sheet and template windows.
bool CompleteAvailable(const AppCommand& command, const CommandMoment& moment);

// "new", "open", "home" and the other commands every application window offers.
bool ApplicationCommand(std::string_view id);
bool ApplicationWindow(const RuleWindow& window);
bool MainOrHome(const RuleWindow& window);
// "print", "export" and the other commands that write output.
bool OutputCommand(std::string_view id);
// The commands a focused text box answers itself.
bool TextFieldCommand(std::string_view id);
// The commands the side sheet grid takes while it has the focus.
bool GridRouted(std::string_view id);
// The search windows, in which "find" reaches a search field.
bool SearchWindow(std::string_view windowId);

}

}
