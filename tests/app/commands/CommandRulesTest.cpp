// Where and when the commands of the default table may run: one case per rule that decides.
#include "commands/CommandRules.h"
#include "commands/CommandTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

namespace Tamsel {
namespace {

const AppCommand& RuleCommand(const std::string& id)
{
    static const auto table = CommandTable::DefineCommands();
    const AppCommand* command = CommandTable::Find(table, id);
    if (command == nullptr) {
        throw std::out_of_range(id);
    }
    return *command;
}

// The main window with a label open, nothing running, the focus on the canvas; every object
// command's state test passes, and no menu-only test, grid, template or sheet window answers.
CommandMoment MainWindowMoment()
{
    return {
        .Window = {.Id = "editor", .Main = true},
        .DocumentOpen = true,
        .ObjectContext = [] { return true; },
        .MenuCan = [](const std::string&) { return false; },
        .GridRouting = [] { return false; },
        .TemplateWindowCan = [](const std::string&) { return std::optional<bool>(); },
        .SheetWindowCanRoute = [](const std::string&) { return std::optional<bool>(); },
        .ObjectState = [](const std::string&) { return true; },
    };
}

RuleWindow RuleIn(const std::string& id)
{
    return {.Id = id, .Main = false};
}

struct CommandRuleCase {
    const char* Name;
    std::string Id;
    std::function<void(CommandMoment&)> Change;
    bool Available;
};

void PrintTo(const CommandRuleCase& rule, std::ostream* out)
{
    *out << rule.Name;
}

class CommandRulesTest : public ::testing::TestWithParam<CommandRuleCase> {};

TEST_P(CommandRulesTest, DecidesByTheFirstRuleThatApplies)
{
    const CommandRuleCase& rule = GetParam();
    CommandMoment moment = MainWindowMoment();
    if (rule.Change) {
        rule.Change(moment);
    }
    EXPECT_EQ(CommandRules::Available(RuleCommand(rule.Id), moment), rule.Available) << rule.Name;
}

const auto RuleBusy = [](CommandMoment& moment) { moment.Idle = false; };
const auto RuleNoDocument = [](CommandMoment& moment) { moment.DocumentOpen = false; };
const auto RuleBlocked = [](CommandMoment& moment) { moment.Blocked = true; };
const auto RuleFieldFromKey = [](CommandMoment& moment) {
    moment.FocusedField = true;
    moment.FromKey = true;
};
const auto RuleFieldFromMenu = [](CommandMoment& moment) { moment.FocusedField = true; };
template <typename... Changes> std::function<void(CommandMoment&)> RuleAll(Changes... changes)
{
    return [=](CommandMoment& moment) { (changes(moment), ...); };
}
std::function<void(CommandMoment&)> RuleInWindow(const std::string& id)
{
    return [id](CommandMoment& moment) { moment.Window = RuleIn(id); };
}

INSTANTIATE_TEST_SUITE_P(Rules, CommandRulesTest,
    ::testing::Values(
        // The common checks come first, for every command.
        CommandRuleCase {"save in the editor", "save", nullptr, true},
        CommandRuleCase {"save behind a modal window", "save", RuleBlocked, false},
        CommandRuleCase {"theme behind a modal window", "theme", RuleBlocked, false},
        CommandRuleCase {"save with no label", "save", RuleNoDocument, false},
        CommandRuleCase {"save while an action runs", "save", RuleBusy, false},
        // The theme turns in any window, also while an action runs.
        CommandRuleCase {"theme while busy in the data window", "theme", RuleAll(RuleBusy, RuleInWindow("data")), true},
        // Closing: a secondary window closes any time; the editor waits for its action.
        CommandRuleCase {"close while busy in the editor", "close", RuleBusy, false},
        CommandRuleCase {"close while busy in the data window", "close", RuleAll(RuleBusy, RuleInWindow("data")), true},
        // Quitting from home is always offered; elsewhere only in the quitting windows.
        CommandRuleCase {"quit while busy from home", "quit", RuleAll(RuleBusy, RuleInWindow("home")), true},
        CommandRuleCase {"quit while busy from the editor", "quit", RuleBusy, false},
        CommandRuleCase {"quit from the templates window", "quit", RuleInWindow("templates"), false},
        CommandRuleCase {"quit from the document templates", "quit", RuleInWindow("document-templates"), true},
        CommandRuleCase {"minimize the document templates while busy", "minimize",
            RuleAll(RuleBusy, RuleInWindow("document-templates")), true},
        CommandRuleCase {"minimize an unnamed window", "minimize", RuleInWindow(""), false},
        // Search reaches a search field of the search windows only.
        CommandRuleCase {"find in the shortcuts window", "find", RuleInWindow("shortcuts"), true},
        CommandRuleCase {"find in the editor", "find", nullptr, false},
        // The application commands of the application windows.
        CommandRuleCase {"new from the data window", "new", RuleInWindow("data"), true},
        CommandRuleCase {"new from the templates window", "new", RuleInWindow("templates"), false},
        CommandRuleCase {"new from the data window while busy", "new", RuleAll(RuleBusy, RuleInWindow("data")), false},
        // A focused text box answers its own commands; from a key the delete key stays the box's.
        CommandRuleCase {"copy in a text box from a key", "copy", RuleFieldFromKey, true},
        CommandRuleCase {"delete-key in a text box from a key", "delete-key", RuleFieldFromKey, false},
        CommandRuleCase {"delete-key in a text box from the menu", "delete-key", RuleFieldFromMenu, true},
        CommandRuleCase {"align in a text box", "align1", RuleFieldFromMenu, false},
        // Object commands act on the editor's label, from a bare key only where the objects are.
        CommandRuleCase {"a nudge from a key on the canvas", "nudge.left", [](CommandMoment& moment) { moment.FromKey = true; },
            true},
        CommandRuleCase {"a nudge from a key in the inspector", "nudge.left",
            [](CommandMoment& moment) {
                moment.FromKey = true;
                moment.ObjectContext = [] { return false; };
            },
            false},
        CommandRuleCase {"a nudge from the menu outside the canvas", "nudge.left",
            [](CommandMoment& moment) { moment.ObjectContext = [] { return false; }; }, true},
        CommandRuleCase {"align with nothing to align", "align1",
            [](CommandMoment& moment) { moment.ObjectState = [](const std::string&) { return false; }; }, false},
        CommandRuleCase {"align while busy", "align1", RuleBusy, false},
        CommandRuleCase {"align from home", "align1", RuleInWindow("home"), false},
        // The menu-only commands' own test.
        CommandRuleCase {"a menu-only command its test allows", "theme.dark",
            [](CommandMoment& moment) { moment.MenuCan = [](const std::string& id) { return id == "theme.dark"; }; },
            true},
        // The window owners' sets: A in the editor and home, B also while busy, C with a label.
        CommandRuleCase {"printers from home", "printers", RuleInWindow("home"), true},
        CommandRuleCase {"printers from the data window", "printers", RuleInWindow("data"), false},
        CommandRuleCase {"preferences while busy", "preferences", RuleBusy, true},
        CommandRuleCase {"units with no label", "units", RuleNoDocument, false},
        CommandRuleCase {"units from home over a label", "units", RuleInWindow("home"), true},
        // The rest: the start commands in the editor and home, the label's view in the editor.
        CommandRuleCase {"wizard from home", "wizard", RuleInWindow("home"), true},
        CommandRuleCase {"density from home with no label", "density", RuleAll(RuleNoDocument, RuleInWindow("home")), true},
        CommandRuleCase {"fit from home", "fit", RuleInWindow("home"), false},
        CommandRuleCase {"fit in the editor", "fit", nullptr, true},
        // The side sheet grid takes its commands while it holds the focus, also while busy.
        CommandRuleCase {"undo in the sheet grid while busy", "undo",
            RuleAll(RuleBusy, [](CommandMoment& moment) { moment.GridRouting = [] { return true; }; }), true},
        CommandRuleCase {"delete in the sheet grid with a text box focused", "delete",
            RuleAll(RuleFieldFromKey, [](CommandMoment& moment) { moment.GridRouting = [] { return true; }; }), false},
        // A sheet window's answer holds either way; a template window's only when it says yes.
        CommandRuleCase {"preferences refused by a sheet window", "preferences",
            [](CommandMoment& moment) {
                moment.Window = RuleIn("sheet");
                moment.SheetWindowCanRoute = [](const std::string&) { return std::optional<bool>(false); };
            },
            false},
        CommandRuleCase {"undo routed into a sheet window", "undo",
            [](CommandMoment& moment) {
                moment.Window = RuleIn("sheet");
                moment.SheetWindowCanRoute = [](const std::string&) { return std::optional<bool>(true); };
            },
            true},
        CommandRuleCase {"save refused by a template window goes on to the rules", "save",
            [](CommandMoment& moment) {
                moment.Window = RuleIn("template");
                moment.TemplateWindowCan = [](const std::string&) { return std::optional<bool>(false); };
            },
            false}),
    [](const ::testing::TestParamInfo<CommandRuleCase>& param) { return "Case" + std::to_string(param.index); });


std::set<std::string> RuleAvailableSet(const CommandMoment& moment)
{
    static const auto table = [] {
        auto commands = CommandTable::DefineCommands();
        CommandTable::AddMenuCommands(commands);
        return commands;
    }();
    std::set<std::string> available;
    for (const AppCommand& command : table) {
        if (CommandRules::Available(command, moment)) {
            available.insert(command.Id);
        }
    }
    return available;
}

TEST(CommandRulesSweepTest, EveryCommandOfTheTableIsHeldBackWhereNoRuleOffersIt)
{
    CommandMoment blocked = MainWindowMoment();
    blocked.Blocked = true;
    EXPECT_TRUE(RuleAvailableSet(blocked).empty()) << "behind a modal window nothing runs";

    CommandMoment untagged = MainWindowMoment();
    untagged.Window = RuleIn("");
    EXPECT_EQ(RuleAvailableSet(untagged), (std::set<std::string> {"close", "theme", "theme-previous"}));

    CommandMoment symbols = MainWindowMoment();
    symbols.Window = RuleIn("symbols");
    EXPECT_EQ(RuleAvailableSet(symbols),
        (std::set<std::string> {"close", "find", "fullscreen", "minimize", "quit", "quit-keep", "theme", "theme-previous"}));

    CommandMoment home = MainWindowMoment();
    home.Window = RuleIn("home");
    home.DocumentOpen = false;
    for (const std::string& id : RuleAvailableSet(home)) {
        EXPECT_FALSE(RuleCommand(id).Object) << id << ": objects live in the editor";
    }

    CommandMoment busy = MainWindowMoment();
    busy.Idle = false;
    for (const std::string& id : RuleAvailableSet(busy)) {
        EXPECT_FALSE(RuleCommand(id).Object) << id << ": objects wait for the running action";
    }
}

}
}
