// Toolbar and home-window buttons: their commands, captions and routing.
#include "commands/AppCommands.h"

#include "localization/UiLanguage.h"
#include "toolkit/buttons/UButton.h"

#include <map>

namespace Tamsel {
namespace {

std::optional<std::string> Lookup(const std::map<std::string, std::string, std::less<>>& table, const std::string& key)
{
    const auto found = table.find(key);
    return found == table.end() ? std::nullopt : std::optional(found->second);
}

// A text shorter than the prefix compares unequal and gives false, with no length check needed.
bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

}

// Exact keys come from the table, the rest from their prefix. The id built from a prefix may name
// no command, so callers look it up with Find.
std::optional<std::string> AppCommands::ButtonCommand(const std::string& key)
{
    static const std::map<std::string, std::string, std::less<>> table = {
        {"editor.tab.close", "close"},
        {"home.actions.new", "new-manual"},
        {"home.actions.open", "open"},
        {"home.actions.templates", "choose-format"},
        {"editor.toolbar.new", "wizard"},
        {"editor.toolbar.zoomIn", "zoom-in"},
        {"editor.toolbar.zoomOut", "zoom-out"},
        {"editor.toolbar.settings", "preferences"},
    };
    // The table must win over the prefix rule, which would turn "editor.toolbar.zoomIn" into
    // "zoomIn" instead of "zoom-in".
    if (auto id = Lookup(table, key)) {
        return id;
    }
    constexpr std::string_view toolbar = "editor.toolbar.";
    constexpr std::string_view tools = "editor.tools.";
    if (StartsWith(key, toolbar)) {
        // For example, "editor.toolbar.print" gives "print".
        return key.substr(toolbar.size());
    }
    if (StartsWith(key, tools)) {
        const std::string rest = key.substr(tools.size());
        // Align keys keep their name: "editor.tools.alignLeft" gives "alignLeft".
        if (StartsWith(rest, "align")) {
            return rest;
        }
        // Other tools gain a prefix, so "editor.tools.text" gives "tool.text"; "symbols" stays as
        // it is.
        return rest == "symbols" ? rest : "tool." + rest;
    }
    return std::nullopt;
}

// Serves the descriptions only. "editor.toolbar.left" is described by "panel.left", while
// RouteButton, which does not look here, would take it as "left".
std::optional<std::string> AppCommands::TipCommand(const std::string& key)
{
    static const std::map<std::string, std::string, std::less<>> table = {
        {"editor.toolbar.left", "panel.left"},
        {"editor.toolbar.right", "panel.right"},
        {"editor.toolbar.guides", "guides"},
        {"editor.toolbar.prepare", "sheets"},
        {"editor.toolbar.print-window", "print"},
        {"editor.toolbar.print-express", "express"},
        {"editor.tools.alignDistributeX", "distribute.x"},
        {"editor.tools.alignDistributeY", "distribute.y"},
        {"editor.toolbar.ready-templates", "choose-format"},
    };
    return Lookup(table, key);
}

void AppCommands::DescribeButton(const std::string& key, UButton& button) const
{
    auto id = TipCommand(key);
    if (!id) {
        id = ButtonCommand(key);
    }
    const AppCommand* command = id ? Find(*id) : nullptr;
    // Covers both a key without an id and an id missing from the table; the button keeps its
    // present texts.
    if (command == nullptr) {
        return;
    }
    const QString caption = QString::fromStdString(Caption(command->Id));
    // A tooltip that only repeats the button's visible text is cleared, but an icon-only button
    // gets it regardless.
    button.setToolTip(caption != button.Ziver() || button.IsIconOnly() ? caption : QString());
    button.setAccessibleDescription(caption + QStringLiteral(" · ") + QString::fromStdString(command->Context));
}

QCoro::Task<bool> AppCommands::RouteButton(const std::string& key, QWidget& source)
{
    // Uses the routing map alone. False hands the click back to the caller.
    const auto id = ButtonCommand(key);
    // The settings button opens its own menu.
    if (!id || Find(*id) == nullptr || key == "editor.toolbar.settings") {
        co_return false;
    }
    QWidget* window = source.window();
    // The command needs a real top-level window; without one nothing runs.
    if (window != nullptr && window->isWindow()) {
        std::string origin = "button";
        co_await Invoke(*id, window, std::move(origin));
    }
    // The key counts as taken whatever outcome Invoke gave, so a command that did not run is not
    // handed back.
    co_return true;
}

}
