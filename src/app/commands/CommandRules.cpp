/*
 * Decides whether a command may run at a given moment by walking an ordered chain of tests, where
 * the first that applies answers. Available handles the commands with rules of their own, then the
 * application-wide ones and text-field editing; after that it asks the moment's callbacks and
 * CompleteAvailable, and ends in the object rule or the rule for the rest. Commands and windows
 * are told apart by exact strings, so an id renamed in the command table has to be renamed here
 * too. The callbacks are called without a test for being set, so the caller has to fill them.
 */
#include "commands/CommandRules.h"

#include <algorithm>
#include <array>

namespace Tamsel {

namespace {

template <std::size_t N> bool RuleListHas(const std::array<std::string_view, N>& list, std::string_view id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The count has to equal the number of names: a larger one would leave empty views at the end,
// which an empty id would match.
constexpr std::array<std::string_view, 12> RuleApplicationCommands {"new", "open", "home", "theme", "about", "wizard",
    "notices", "shortcuts", "preferences", "diagnostics", "introduction", "theme-previous"};
constexpr std::array<std::string_view, 10> RuleApplicationWindows {"data", "home", "sheets", "notices", "printers", "settings",
    "shortcuts", "appearance", "honest-codes", "integrations"};
// Home is absent because the quit rule answers for it before it reads this list; the main window
// gets in by its flag.
constexpr std::array<std::string_view, 11> RuleQuitWindows {"data", "sheets", "notices", "symbols", "printers", "settings",
    "shortcuts", "appearance", "honest-codes", "integrations", "document-templates"};
// Tested by tag alone, so the main window is listed under its tag "editor".
constexpr std::array<std::string_view, 12> RulePlacementWindows {"home", "editor", "appearance", "symbols", "templates", "data",
    "data-columns", "imported-data", "sheets", "shortcuts", "notices", "data-shop-fields"};
constexpr std::array<std::string_view, 7> RuleSearchWindows {
    "data", "notices", "symbols", "shortcuts", "templates", "appearance", "document-templates"};
constexpr std::array<std::string_view, 12> RuleStartCommands {"new", "open", "home", "theme", "about", "wizard", "notices",
    "density", "shortcuts", "new-manual", "choose-format", "theme-previous"};
constexpr std::array<std::string_view, 9> RuleDocumentViewCommands {
    "fit", "save", "actual", "export", "saveas", "preview", "symbols", "zoom-in", "zoom-out"};
constexpr std::array<std::string_view, 6> RuleTextFieldCommands {"undo", "redo", "copy", "cut", "paste", "all"};
constexpr std::array<std::string_view, 7> RuleOutputCommands {
    "print", "export", "preview", "test-print", "template-save", "barcode-export", "barcode-sequence"};
constexpr std::array<std::string_view, 9> RuleGridRoutedCommands {
    "cut", "all", "undo", "redo", "copy", "paste", "delete", "delete-key", "sheet.resetSelection"};
// The windows these open are offered in the main and home windows only.
constexpr std::array<std::string_view, 5> RuleOwnerSetA {"printers", "integrations", "honest-codes", "support-report", "feedback"};
// Offered also while a command runs.
constexpr std::array<std::string_view, 8> RuleOwnerSetB {
    "data", "toolbar", "templates", "panel.left", "panel.right", "diagnostics", "preferences", "introduction"};
// These need a document.
constexpr std::array<std::string_view, 14> RuleOwnerSetC {"grid", "print", "units", "badges", "guides", "rulers", "sheets",
    "express", "history", "test-print", "tab-duplicate", "template-save", "barcode-export", "barcode-sequence"};

bool InHomeWindow(const RuleWindow& window)
{
    return !window.Main && window.Id == "home";
}

// Rule 13: object commands act on the main window's label.
bool RuleObjectCommandAllowed(const AppCommand& command, const CommandMoment& moment)
{
    if (!moment.Window.Main || !moment.DocumentOpen || !moment.Idle) {
        return false;
    }
    // A bare key acts on objects only where they are: on the canvas or in the layers list.
    if (moment.FromKey && command.Plain && !moment.ObjectContext()) {
        return false;
    }
    // ObjectState is asked last, once a main window with an open document and no running action is
    // certain.
    return moment.ObjectState(command.Id);
}

// Rule 14: the rest, in the main or home window only.
bool RuleOtherCommandAllowed(const AppCommand& command, const CommandMoment& moment)
{
    const RuleWindow& window = moment.Window;
    if (!window.Main && !InHomeWindow(window)) {
        return false;
    }
    if (!moment.Idle) {
        return false;
    }
    if (RuleListHas(RuleStartCommands, command.Id)) {
        return true;
    }
    // Start commands need no document; "zoom-in" or "save" is refused in the home window and in a
    // main window with none open.
    return RuleListHas(RuleDocumentViewCommands, command.Id) && window.Main && moment.DocumentOpen;
}

}

bool CommandRules::ApplicationCommand(std::string_view id)
{
    return RuleListHas(RuleApplicationCommands, id);
}

bool CommandRules::ApplicationWindow(const RuleWindow& window)
{
    return window.Main || RuleListHas(RuleApplicationWindows, window.Id);
}

bool CommandRules::MainOrHome(const RuleWindow& window)
{
    return window.Main || InHomeWindow(window);
}

bool CommandRules::OutputCommand(std::string_view id)
{
    return RuleListHas(RuleOutputCommands, id);
}

bool CommandRules::TextFieldCommand(std::string_view id)
{
    return RuleListHas(RuleTextFieldCommands, id);
}

bool CommandRules::GridRouted(std::string_view id)
{
    // The prefix takes in each "grid." command of the table, so a new one needs no entry in the
    // list.
    return id.starts_with("grid.") || RuleListHas(RuleGridRoutedCommands, id);
}

bool CommandRules::SearchWindow(std::string_view windowId)
{
    return RuleListHas(RuleSearchWindows, windowId);
}

bool CommandRules::Available(const AppCommand& command, const CommandMoment& moment)
{
    const std::string& id = command.Id;
    const RuleWindow& window = moment.Window;
    if (moment.Blocked) {
        return false;
    }
    // Placed before the Idle tests: the theme may change in any window, even during a running
    // action.
    if (id == "theme" || id == "theme-previous") {
        return true;
    }
    // This window is missing from RulePlacementWindows, so the later test would refuse it; here it
    // passes without Idle.
    if ((id == "minimize" || id == "fullscreen") && !window.Main && window.Id == "document-templates") {
        return true;
    }
    // Secondary windows close even during an action; the main and home windows wait for it to end.
    if (id == "close") {
        return !MainOrHome(window) || moment.Idle;
    }
    if (id == "quit" || id == "quit-keep") {
        if (InHomeWindow(window)) {
            return true;
        }
        return moment.Idle && (window.Main || RuleListHas(RuleQuitWindows, window.Id));
    }
    if (id == "minimize" || id == "fullscreen") {
        return moment.Idle && RuleListHas(RulePlacementWindows, window.Id);
    }
    if (id == "find") {
        return SearchWindow(window.Id);
    }
    // A miss is not a refusal: "preferences" during a running action goes on to CompleteAvailable,
    // which offers it in the main and home windows.
    if (moment.Idle && ApplicationWindow(window) && ApplicationCommand(id)) {
        return true;
    }
    // With a text field focused the answer is final here, so "group" cannot change objects while
    // the user types, whereas "copy" passes.
    if (command.Object && moment.FocusedField) {
        if (TextFieldCommand(id)) {
            return true;
        }
        // From a key the field keeps its keys; a menu may still delete in it.
        return !moment.FromKey && id == "delete-key";
    }
    if (moment.MenuCan(id)) {
        return true;
    }
    if (CompleteAvailable(command, moment)) {
        return true;
    }
    if (command.Object) {
        return RuleObjectCommandAllowed(command, moment);
    }
    return RuleOtherCommandAllowed(command, moment);
}

bool CommandRules::CompleteAvailable(const AppCommand& command, const CommandMoment& moment)
{
    const std::string& id = command.Id;
    const RuleWindow& window = moment.Window;
    if (window.Main && !moment.FocusedField && GridRouted(id) && moment.GridRouting()) {
        return true;
    }
    // Only a yes ends the search; a no falls through to the tests below, unlike the sheet window's
    // answer, which is final for this function.
    if (const std::optional<bool> accepted = moment.TemplateWindowCan(id); accepted && *accepted) {
        return true;
    }
    if (const std::optional<bool> routed = moment.SheetWindowCanRoute(id)) {
        return *routed;
    }
    const bool mainOrHome = MainOrHome(window);
    // Idle is not read in this function, so these are offered during a running action too.
    if (mainOrHome && RuleListHas(RuleOwnerSetA, id)) {
        return true;
    }
    if (!mainOrHome) {
        return false;
    }
    if (RuleListHas(RuleOwnerSetB, id)) {
        return true;
    }
    return moment.DocumentOpen && RuleListHas(RuleOwnerSetC, id);
}

}
