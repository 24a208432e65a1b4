// Which commands may run now, in which window: the moment the rules ask about, gathered from the
// window that asks, the object commands' state tests, and the commands still waiting for the part of
// the program that carries them out.
#include "mainwindow/commands/WindowCommands.h"

#include "appearance/elements/IUiBound.h"
#include "canvas/NativeObjectClipboard.h"
#include "canvas/PaperCanvas.h"
#include "commands/AppCommand.h"
#include "commands/AppCommands.h"
#include "commands/CommandRules.h"
#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "editor/DocumentGuides.h"
#include "editor/StageEditor.h"
#include "localization/UiLanguage.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/commands/CommandCarrier.h"
#include "mainwindow/layers/LayersPanel.h"
#include "mainwindow/tools/ToolColumn.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/fields/UField.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <array>
#include <algorithm>

namespace Tamsel {
namespace {

// Commands whose windows or operations come with later parts of the program: unavailable until then,
// dimmed in the menus, their keys passed on.
constexpr std::array<std::string_view, 6> CommandsAwaitingTheirPart {
    // The label wizard and the ready templates.
    "wizard", "templates", "choose-format",
    // Sheets.
    "sheets", "template-save",
    // The symbols window.
    "symbols"};

// Being listed is not enough to turn a command off. Both callers also ask CarrierOf, so a listed
// id becomes available once a registered carrier carries it, and the list itself can stay as it
// is.
bool CommandAwaitsItsPart(std::string_view id)
{
    return std::find(CommandsAwaitingTheirPart.begin(), CommandsAwaitingTheirPart.end(), id) != CommandsAwaitingTheirPart.end();
}

// Gives an empty id for a widget that has no binding. ObjectContext relies on this: an empty id
// matches no prefix, so its walk simply goes on to the parent.
std::string CommandElementIdOf(QWidget& widget)
{
    auto* bound = dynamic_cast<IUiBound*>(&widget);
    return bound ? bound->Binding().Descriptor().Id : std::string();
}

}

WindowCommands::WindowCommands(ShellServices& services, Parts parts)
    : services_(services)
    , parts_(parts)
    // No print mode exists yet: the editor commands are never held back by it.
    , editorCommands_(EditorCommands::Setup(services.Author(), [] { return false; }))
{
}

void WindowCommands::Add(CommandCarrier& carrier)
{
    carriers_.push_back(&carrier);
}

CommandCarrier* WindowCommands::CarrierOf(const std::string& id) const
{
    // Carriers are asked in the order they were added, so when two carry the same id, the one
    // added first gets it.
    const auto carrying = std::ranges::find_if(carriers_, [&id](const CommandCarrier* carrier) { return carrier->Carries(id); });
    return carrying == carriers_.end() ? nullptr : *carrying;
}

// A null window is never the editor, since the editor's address comes from a reference.
bool WindowCommands::IsEditor(const QWidget* window) const
{
    return window == &services_.Window();
}

// The result points into editorCommands_, so it holds only as long as that vector is not changed.
const EditorCommand* WindowCommands::EditorCommandOf(const std::string& id) const
{
    for (const EditorCommand& command : editorCommands_) {
        if (command.Id == id) {
            return &command;
        }
    }
    return nullptr;
}

// Blocking passes up the chain of owners. If the editor owns A and A owns an open modal window B,
// A is blocked by B directly, and the editor is blocked through A even though A is not modal. A
// hidden window is passed over together with whatever it owns.
bool WindowCommands::CommandModalBlocked(const QWidget& window) const
{
    if (AdditionalWindows::HasMacModalChild(window)) {
        return true;
    }
    for (QWidget* owned : services_.Context().Windows()) {
        // Skipping the window itself keeps the recursion from running forever on a window reported
        // as its own owner.
        if (owned != &window && owned->isVisible() && AdditionalWindows::OwnerOf(*owned) == &window
            && (owned->isModal() || CommandModalBlocked(*owned))) {
            return true;
        }
    }
    return false;
}

bool WindowCommands::ObjectContext(QWidget* focused) const
{
    if (focused == nullptr) {
        return false;
    }
    // The list's viewer and rows panel take the focus by Tab and click too; their ids are the
    // left panel's.
    if (parts_.Layers.Holds(*focused)) {
        return true;
    }
    // The focus usually sits on a child widget, so the parents are climbed until the canvas or a
    // layers element turns up. Reaching the top without either means the keys do not belong to
    // objects.
    for (QWidget* at = focused; at != nullptr; at = at->parentWidget()) {
        if (at == &services_.Canvas() || CommandElementIdOf(*at).starts_with("editor.layers.")) {
            return true;
        }
    }
    return false;
}

// The first matching test decides, so the order matters: prefixes come first, then single ids, and
// whatever is left goes to the editor commands. A new id that starts with "align" would be caught
// by that prefix, which has no dot.
bool WindowCommands::ObjectCommandState(const std::string& id) const
{
    if (id.starts_with("tool.")) {
        // Five is the length of "tool.", so "tool.line" asks about "line".
        return ToolColumn::Built(id.substr(5));
    }
    if (id.starts_with("distribute.")) {
        // Spreading needs an object between the two outer ones: two participants give false, three
        // give true.
        return services_.Author().AlignmentParticipants().size() >= 3;
    }
    if (id.starts_with("align")) {
        return services_.Author().Union(true).has_value();
    }
    if (id == "pan") {
        return true;
    }
    if (id.starts_with("nudge.")) {
        return !services_.Author().Eligible().empty();
    }
    if (id == "paste") {
        return NativeObjectClipboard::Has();
    }
    if (id == "copy") {
        return !services_.Author().Selection().empty();
    }
    if (id == "cut" || id == "delete" || id == "delete-key") {
        const auto& document = services_.Author().Document()->CurrentShared();
        // A selected guide is looked at before the elements, so with unlocked guides these ids are
        // available even when no element is selected. If the guides are locked, the element
        // selection decides instead.
        if (services_.Canvas().SelectedGuide() && !Orvane::Editor::DocumentGuides::Locked(*document)) {
            return true;
        }
        const Orvane::Editor::ElementList selection = services_.Author().Selection();
        // The emptiness test is needed because none_of is true for an empty list. One locked
        // element is enough to refuse the whole selection: of three elements with one locked, none
        // can be cut or deleted.
        return !selection.empty() && std::none_of(selection.begin(), selection.end(), [](const Orvane::Core::Json& element) {
            return Orvane::Core::AuthoringValues::Flag(element, "locked", false);
        });
    }
    // An id that no test above knows and that is no editor command ends here as unavailable.
    const EditorCommand* editor = EditorCommandOf(id);
    return editor != nullptr && editor->Can();
}

// Two gates in turn: the rules judge the command against the moment, then a command still waiting
// for its part is held back. The second gate can only refuse more, never allow what the rules
// refused.
bool WindowCommands::CanCommand(const AppCommand& command, QWidget* window, bool fromKey)
{
    if (window == nullptr) {
        return false;
    }
    QWidget* field = AppCommands::Field(*window);
    // The plain values are read right now, while the lambdas do their work only when called.
    // ObjectContext looks at the focus inside the editor window even when another window asks,
    // whereas MenuCan judges the window that asks. Composing is reached only with a field, so the
    // null test must stay before it.
    const CommandMoment moment {
        .Window = {.Id = UiContext::WindowId(*window), .Main = IsEditor(window)},
        .Blocked = !window->isVisible() || CommandModalBlocked(*window) || services_.Context().NativeDialogDepth() > 0
            || services_.Context().Styles().PickerRunning() || (field != nullptr && UField::Composing(field))
            || AdditionalWindows::BlocksWindowCommand(*window, command.Id),
        .Idle = !services_.Busy(),
        .DocumentOpen = services_.Author().Document()->CurrentShared() != nullptr,
        .FocusedField = field != nullptr,
        .FromKey = fromKey,
        .ObjectContext = [this] { return ObjectContext(services_.Window().focusWidget()); },
        .MenuCan = [this, window](const std::string& id) { return MenuCan136(id, window); },
        // No sheet grid, template or sheet window exists yet.
        .GridRouting = [] { return false; },
        .TemplateWindowCan = [](const std::string&) { return std::optional<bool>(); },
        .SheetWindowCanRoute = [](const std::string&) { return std::optional<bool>(); },
        .ObjectState = [this](const std::string& id) { return ObjectCommandState(id); },
    };
    if (!CommandRules::Available(command, moment)) {
        return false;
    }
    // A focused text box answers its own commands; the rest need their part of the program.
    return (command.Object && moment.FocusedField) || !CommandAwaitsItsPart(command.Id) || CarrierOf(command.Id) != nullptr;
}

std::string WindowCommands::CommandUnavailableReason(const std::string& id) const
{
    // This must agree with the last gate of CanCommand, or a dimmed item would give the wrong
    // reason. The lengths 7 and 5 cut off "object." and "tool.".
    const bool unbuilt = (CommandAwaitsItsPart(id) && CarrierOf(id) == nullptr) || (id.starts_with("object.") && !MenuObjectBuilt(id.substr(7)))
        || (id.starts_with("tool.") && !ToolColumn::Built(id.substr(5)));
    // Tested before the open label, because opening one would not help: "wizard" without a carrier
    // gives this text whether or not a label is open.
    if (unbuilt) {
        return UiLanguage::Text("В разработке");
    }
    if (services_.Author().Document()->CurrentShared() == nullptr) {
        return UiLanguage::Text("Нет открытой этикетки");
    }
    // Empty does not mean the command can run. With a label open, "cut" on a locked selection is
    // refused but gets no reason here.
    return {};
}

bool WindowCommands::ConsumeUnavailableRecordShortcut(const AppCommand&, QWidget*)
{
    return false;
}

void WindowCommands::EndPanning()
{
    services_.Canvas().SetPanning(false);
}

void WindowCommands::CancelGestures()
{
    // Neither call asks first whether a gesture is running.
    services_.Canvas().Cancel();
    parts_.Layers.CancelDrag();
}

}
