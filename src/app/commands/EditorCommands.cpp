// The editor commands over the engine.
#include "commands/EditorCommands.h"

#include "commands/CommandTable.h"
#include "core/document/AuthoringValues.h"
#include "editor/EditorEngine.h"

#include <algorithm>
#include <map>

namespace Tamsel::EditorCommands {
namespace {

using Orvane::Core::Json;
using Orvane::Editor::EditorEngine;

struct Behaviour {
    std::function<void()> Run;
    std::function<bool()> Can;
};

bool Open(const EditorEngine& engine)
{
    return engine.Document() != nullptr && engine.Document()->CurrentShared() != nullptr;
}

bool AnyEligible(const EditorEngine& engine, const std::function<bool(const Json&)>& test)
{
    const auto eligible = engine.Eligible();
    return std::any_of(eligible.begin(), eligible.end(), test);
}

bool HasTextField(const EditorEngine& engine, const std::string& field)
{
    return AnyEligible(engine, [&field](const Json& element) {
        const auto fields = Orvane::Core::AuthoringValues::Fields(element.value("kind", std::string()));
        return std::find(fields.begin(), fields.end(), field) != fields.end();
    });
}

std::map<std::string, Behaviour> Behaviours(EditorEngine& engine, const std::function<bool()>& printMode)
{
    EditorEngine* e = &engine;
    const auto selected = [e] { return !e->Selection().empty(); };
    const auto eligible = [e](std::size_t least) { return [e, least] { return e->Eligible().size() >= least; }; };
    const auto structural = [e](std::size_t least) {
        return [e, least] { return e->Structural() && e->Eligible().size() >= least; };
    };
    const auto text = [e](const std::string& field) {
        return Behaviour{[e, field] { e->ToggleText(field); }, [e, field] { return HasTextField(*e, field); }};
    };
    return {
        {"all", {[e] { e->SelectAll(); }, [e, printMode] { return Open(*e) && (printMode() || !e->Elements().empty()); }}},
        {"group", {[e] { e->Group(false); }, structural(2)}},
        {"ungroup", {[e] { e->Group(true); }, [e] {
             return e->Structural() && AnyEligible(*e, [](const Json& element) {
                 const auto group = element.find("groupID");
                 return group != element.end() && group->is_string() && !group->get<std::string>().empty();
             });
         }}},
        {"front", {[e] { e->Stack(true); }, structural(1)}},
        {"back", {[e] { e->Stack(false); }, structural(1)}},
        {"lock", {[e] { e->Flag("locked", true); }, selected}},
        {"unlock", {[e] { e->Flag("locked", false); }, selected}},
        {"visible", {[e] { e->Flag("hidden"); }, selected}},
        {"bold", text("bold")},
        {"italic", text("italic")},
        {"underline", text("underline")},
        {"strikethrough", text("strikethrough")},
        {"left90", {[e] { e->Rotate(-90, true); }, eligible(1)}},
        {"right90", {[e] { e->Rotate(90, true); }, eligible(1)}},
        {"duplicate", {[e] { e->Duplicate(); }, selected}},
        {"undo", {[e] { e->History(false); }, [e] { return Open(*e) && e->Document()->CanUndo(); }}},
        {"redo", {[e] { e->History(true); }, [e] { return Open(*e) && e->Document()->CanRedo(); }}},
    };
}

}

std::vector<EditorCommand> Setup(EditorEngine& engine, std::function<bool()> printMode)
{
    auto behaviours = Behaviours(engine, printMode);
    std::vector<EditorCommand> commands;
    for (const auto& key : CommandTable::EditorCommands()) {
        Behaviour& behaviour = behaviours.at(key.Id);
        commands.push_back({key.Id, key.Title, key.Key, key.Shift, std::move(behaviour.Run), std::move(behaviour.Can)});
    }
    return commands;
}

}
