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

CommandWindow In(const std::string& id)
{
    return {.Id = id, .Main = false};
}

struct RuleCase {
    const char* Name;
    std::string Id;
    std::function<void(CommandMoment&)> Change;
    bool Available;
};

void PrintTo(const RuleCase& rule, std::ostream* out)
{
    *out << rule.Name;
}

class CommandRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CommandRulesTest, DecidesByTheFirstRuleThatApplies)
{
    const RuleCase& rule = GetParam();
    CommandMoment moment = MainWindowMoment();
    if (rule.Change) {
        rule.Change(moment);
    }
    EXPECT_EQ(CommandRules::Available(RuleCommand(rule.Id), moment), rule.Available) << rule.Name;
}

const auto Busy = [](CommandMoment& moment) { moment.Idle = false; };
const auto NoDocument = [](CommandMoment& moment) { moment.DocumentOpen = false; };
const auto Blocked = [](CommandMoment& moment) { moment.Blocked = true; };
const auto FieldFromKey = [](CommandMoment& moment) {
    moment.FocusedField = true;
    moment.FromKey = true;
};
const auto FieldFromMenu = [](CommandMoment& moment) { moment.FocusedField = true; };
template <typename... Changes> std::function<void(CommandMoment&)> All(Changes... changes)
{
    return [=](CommandMoment& moment) { (changes(moment), ...); };
}
std::function<void(CommandMoment&)> InWindow(const std::string& id)
{
    return [id](CommandMoment& moment) { moment.Window = In(id); };
}

INSTANTIATE_TEST_SUITE_P(Rules, CommandRulesTest,
    ::testing::Values(
        // The common checks come first, for every command.
        RuleCase {"save in the editor", "save", nullptr, true},
        RuleCase {"save behind a modal window", "save", Blocked, false},
        RuleCase {"theme behind a modal window", "theme", Blocked, false},
        RuleCase {"save with no label", "save", NoDocument, false},
        RuleCase {"save while an action runs", "save", Busy, false},
        // The theme turns in any window, also while an action runs.
        RuleCase {"theme while busy in the data window", "theme", All(Busy, InWindow("data")), true},
        // Closing: a secondary window closes any time; the editor waits for its action.
        RuleCase {"close while busy in the editor", "close", Busy, false},
        RuleCase {"close while busy in the data window", "close", All(Busy, InWindow("data")), true},
        // Quitting from home is always offered; elsewhere only in the quitting windows.
        RuleCase {"quit while busy from home", "quit", All(Busy, InWindow("home")), true},
        RuleCase {"quit while busy from the editor", "quit", Busy, false},
        RuleCase {"quit from the templates window", "quit", InWindow("templates"), false},
        RuleCase {"quit from the document templates", "quit", InWindow("document-templates"), true},
        RuleCase {"minimize the document templates while busy", "minimize",
            All(Busy, InWindow("document-templates")), true},
        RuleCase {"minimize an unnamed window", "minimize", InWindow(""), false},
        // Search reaches a search field of the search windows only.
        RuleCase {"find in the shortcuts window", "find", InWindow("shortcuts"), true},
        RuleCase {"find in the editor", "find", nullptr, false},
        // The application commands of the application windows.
        RuleCase {"new from the data window", "new", InWindow("data"), true},
        RuleCase {"new from the templates window", "new", InWindow("templates"), false},
        RuleCase {"new from the data window while busy", "new", All(Busy, InWindow("data")), false},
        // A focused text box answers its own commands; from a key the delete key stays the box's.
        RuleCase {"copy in a text box from a key", "copy", FieldFromKey, true},
        RuleCase {"delete-key in a text box from a key", "delete-key", FieldFromKey, false},
        RuleCase {"delete-key in a text box from the menu", "delete-key", FieldFromMenu, true},
        RuleCase {"align in a text box", "align1", FieldFromMenu, false},
        // Object commands act on the editor's label, from a bare key only where the objects are.
        RuleCase {"a nudge from a key on the canvas", "nudge.left", [](CommandMoment& moment) { moment.FromKey = true; },
            true},
        RuleCase {"a nudge from a key in the inspector", "nudge.left",
            [](CommandMoment& moment) {
                moment.FromKey = true;
                moment.ObjectContext = [] { return false; };
            },
            false},
        RuleCase {"a nudge from the menu outside the canvas", "nudge.left",
            [](CommandMoment& moment) { moment.ObjectContext = [] { return false; }; }, true},
        RuleCase {"align with nothing to align", "align1",
            [](CommandMoment& moment) { moment.ObjectState = [](const std::string&) { return false; }; }, false},
        RuleCase {"align while busy", "align1", Busy, false},
        RuleCase {"align from home", "align1", InWindow("home"), false},
        // The menu-only commands' own test.
        RuleCase {"a menu-only command its test allows", "theme.dark",
            [](CommandMoment& moment) { moment.MenuCan = [](const std::string& id) { return id == "theme.dark"; }; },
            true},
        // The window owners' sets: A in the editor and home, B also while busy, C with a label.
        RuleCase {"printers from home", "printers", InWindow("home"), true},
        RuleCase {"printers from the data window", "printers", InWindow("data"), false},
        RuleCase {"preferences while busy", "preferences", Busy, true},
        RuleCase {"units with no label", "units", NoDocument, false},
        RuleCase {"units from home over a label", "units", InWindow("home"), true},
        // The rest: the start commands in the editor and home, the label's view in the editor.
        RuleCase {"wizard from home", "wizard", InWindow("home"), true},
        RuleCase {"density from home with no label", "density", All(NoDocument, InWindow("home")), true},
        RuleCase {"fit from home", "fit", InWindow("home"), false},
        RuleCase {"fit in the editor", "fit", nullptr, true},
        // The side sheet grid takes its commands while it holds the focus, also while busy.
        RuleCase {"undo in the sheet grid while busy", "undo",
            All(Busy, [](CommandMoment& moment) { moment.GridRouting = [] { return true; }; }), true},
        RuleCase {"delete in the sheet grid with a text box focused", "delete",
            All(FieldFromKey, [](CommandMoment& moment) { moment.GridRouting = [] { return true; }; }), false},
        // A sheet window's answer holds either way; a template window's only when it says yes.
        RuleCase {"preferences refused by a sheet window", "preferences",
            [](CommandMoment& moment) {
                moment.Window = In("sheet");
                moment.SheetWindowCanRoute = [](const std::string&) { return std::optional<bool>(false); };
            },
            false},
        RuleCase {"undo routed into a sheet window", "undo",
            [](CommandMoment& moment) {
                moment.Window = In("sheet");
                moment.SheetWindowCanRoute = [](const std::string&) { return std::optional<bool>(true); };
            },
            true},
        RuleCase {"save refused by a template window goes on to the rules", "save",
            [](CommandMoment& moment) {
                moment.Window = In("template");
                moment.TemplateWindowCan = [](const std::string&) { return std::optional<bool>(false); };
            },
            false}),
    [](const ::testing::TestParamInfo<RuleCase>& param) { return "Case" + std::to_string(param.index); });


std::set<std::string> AvailableEverywhereIn(const CommandMoment& moment)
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
    EXPECT_TRUE(AvailableEverywhereIn(blocked).empty()) << "behind a modal window nothing runs";

    CommandMoment untagged = MainWindowMoment();
    untagged.Window = In("");
    EXPECT_EQ(AvailableEverywhereIn(untagged), (std::set<std::string> {"close", "theme", "theme-previous"}));

    CommandMoment symbols = MainWindowMoment();
    symbols.Window = In("symbols");
    EXPECT_EQ(AvailableEverywhereIn(symbols),
        (std::set<std::string> {"close", "find", "fullscreen", "minimize", "quit", "quit-keep", "theme", "theme-previous"}));

    CommandMoment home = MainWindowMoment();
    home.Window = In("home");
    home.DocumentOpen = false;
    for (const std::string& id : AvailableEverywhereIn(home)) {
        EXPECT_FALSE(RuleCommand(id).Object) << id << ": objects live in the editor";
    }

    CommandMoment busy = MainWindowMoment();
    busy.Idle = false;
    for (const std::string& id : AvailableEverywhereIn(busy)) {
        EXPECT_FALSE(RuleCommand(id).Object) << id << ": objects wait for the running action";
    }
}

}
}
