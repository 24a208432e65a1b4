// Reading and running a script of engine operations.
#include "EditorScript.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/measures/MmRect.h"
#include "editor/StageEditor.h"

#include <stdexcept>

namespace EditorTests {

using Orvane::Core::Json;

namespace {

// Turns a JSON array of steps into calls on a StageEditor, one call or one short gesture per step.
// RunEditorScript walks the array and RunStep picks the branch by the step's "op". IdOf and
// OptionalId turn references into ids, looking up "@last" when the step runs, so it follows what
// earlier steps added or removed. Missing required arguments fail through at, and optional ones
// fall back to the defaults written in the branches.
std::string IdOf(const Tamsel::StageEditor& stage, const Json& reference)
{
    const std::string id = reference.get<std::string>();
    if (id != "@last") {
        return id;
    }
    const auto elements = stage.Elements();
    if (elements.empty()) {
        throw std::invalid_argument("@last on a label without elements");
    }
    return Orvane::Core::ValueRules::S(elements[elements.size() - 1], "id");
}

// An absent key and an explicit null both mean no id, so a script may write "primary": null.
std::optional<std::string> OptionalId(const Tamsel::StageEditor& stage, const Json& step, const char* key)
{
    return step.contains(key) && !step[key].is_null() ? std::optional(IdOf(stage, step[key])) : std::nullopt;
}

void RunStep(Tamsel::StageEditor& stage, const Json& step)
{
    const std::string op = step.at("op").get<std::string>();
    if (op == "selectSet") {
        std::vector<std::string> ids;
        for (const Json& id : step.at("ids")) {
            ids.push_back(IdOf(stage, id));
        }
        stage.SelectSet(ids, OptionalId(stage, step, "primary"));
    } else if (op == "choose") {
        stage.Choose(OptionalId(stage, step, "id"), step.value("additive", false), step.value("single", false));
    } else if (op == "selectAll") {
        stage.SelectAll();
    } else if (op == "addCentred") {
        stage.AddCentred(step.at("kind").get<std::string>());
    } else if (op == "property") {
        // Here an explicit null is passed on as a value, unlike in OptionalId; leaving the key out
        // is what gives nullopt.
        stage.Property(step.at("key").get<std::string>(), step.contains("value") ? std::optional(step["value"]) : std::nullopt,
            step.contains("kind") ? std::optional(step["kind"].get<std::string>()) : std::nullopt);
    } else if (op == "toggleText") {
        stage.ToggleText(step.at("key").get<std::string>());
    } else if (op == "duplicate") {
        stage.Duplicate();
    } else if (op == "delete") {
        stage.Delete();
    } else if (op == "group" || op == "ungroup") {
        // One call serves both names: its argument is true for ungroup.
        stage.Group(op == "ungroup");
    } else if (op == "flag") {
        stage.Flag(step.at("key").get<std::string>(),
            step.contains("value") ? std::optional(step["value"].get<bool>()) : std::nullopt);
    } else if (op == "stack") {
        stage.Stack(step.value("toFront", true));
    } else if (op == "reorder") {
        stage.Reorder(IdOf(stage, step.at("dragged")), OptionalId(stage, step, "before"));
    } else if (op == "align") {
        stage.Align(static_cast<Orvane::Editor::AlignMode>(step.at("mode").get<int>()));
    } else if (op == "distribute") {
        stage.Distribute(step.value("horizontal", true));
    } else if (op == "nudge") {
        stage.Nudge(step.value("dx", 0.0), step.value("dy", 0.0));
    } else if (op == "rotate") {
        stage.Rotate(step.at("angle").get<double>(), step.value("relative", true));
    } else if (op == "move") {
        // The token from BeginGesture ties the preview and the end to the same drag, so the three
        // calls must keep this order.
        const std::uint64_t token = stage.BeginGesture();
        stage.PreviewMove(token, step.value("dx", 0.0), step.value("dy", 0.0));
        stage.EndGesture(token);
    } else if (op == "rotateDrag") {
        const std::uint64_t token = stage.BeginGesture();
        stage.PreviewRotation(token, step.at("angle").get<double>(), step.value("snap", false));
        stage.EndGesture(token);
    } else if (op == "import") {
        std::optional<Orvane::Core::MmPoint> point;
        // The presence of x decides: with it a missing y throws, without it y is ignored and
        // Import gets no point.
        if (step.contains("x")) {
            point = Orvane::Core::MmPoint{step["x"].get<double>(), step.at("y").get<double>()};
        }
        stage.Import(Tamsel::Paths::Selection(step.at("path").get<std::string>(), false), point);
    } else if (op == "undo" || op == "redo") {
        stage.History(op == "redo");
    } else {
        throw std::invalid_argument("Unknown step: " + op);
    }
}

}

// A step that throws ends the run; the steps before it have already been applied and are not taken
// back here.
void RunEditorScript(Tamsel::StageEditor& stage, const Json& steps)
{
    for (const Json& step : steps) {
        RunStep(stage, step);
    }
}

}
