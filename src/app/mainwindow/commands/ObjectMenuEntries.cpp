// The canvas object menu's entries: the object's own actions first (barcode value, QR template,
// text frame, its variables), then the clipboard, order and lock commands.
#include "mainwindow/commands/ObjectMenuEntries.h"

#include "core/document/AuthoringValues.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "localization/UiLanguage.h"
#include "toolkit/dialogs/formkit/WindowKit.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Tamsel {
namespace {

using Orvane::Core::AuthoringValues;
using Orvane::Core::DocumentFields;
using Orvane::Core::DocumentValues;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Compared with the ids of the entries built below, so a renamed entry must be renamed here too.
// "delete" is offered in the menu but is not listed, so it shows no key.
constexpr std::array<std::string_view, 8> ObjectMenuHintedIds {"cut", "copy", "paste", "duplicate", "front", "back",
    "lock", "unlock"};

// Each group adds the separator after its own entries and only when it added some, so none stands
// first or doubled. The command group comes last and has at least "paste", so none is left hanging
// at the end.
void AddSeparator(std::vector<ObjectMenuEntry>& entries)
{
    entries.push_back({"-", {}, true, {}});
}

bool Locked(const Json& element)
{
    return AuthoringValues::Flag(element, "locked", false);
}

// Gives a QR code two entries, any other barcode one, and other objects none. On a locked object
// the entries are still listed but disabled.
void AddBarcodeEntries(ObjectMenuEntries& menu, const Json& element, bool changes)
{
    const std::string kind = ValueRules::S(element, "kind");
    if (!DocumentValues::Barcode(kind)) {
        return;
    }
    menu.Entries.push_back({"barcode-value", UiLanguage::Text("Изменить штрихкод"), changes, {}});
    if (kind == "qr") {
        menu.Entries.push_back({"qr-template", UiLanguage::Text("Изменить по шаблону"), changes, {}});
    }
    AddSeparator(menu.Entries);
}

void AddFrameEntries(ObjectMenuEntries& menu, const Orvane::Editor::ElementList& selection)
{
    // The emptiness test is needed because all_of is true for an empty range, which would offer
    // frame entries with nothing selected. One object that is not text hides the group.
    const bool texts = !selection.empty()
        && std::all_of(selection.begin(), selection.end(), [](const Json& element) { return ValueRules::S(element, "kind") == "text"; });
    if (!texts) {
        return;
    }
    // One editable text is enough to enable both entries, unlike the other groups, where a single
    // locked object disables what changes the label.
    const bool editable = std::any_of(selection.begin(), selection.end(), [](const Json& element) { return AuthoringValues::Editable(element); });
    const auto automatic = [](const Json& element) { return AuthoringValues::Flag(element, "frameAuto", false); };
    menu.Entries.push_back({"frame-auto", UiLanguage::Text("Рамка по размеру текста"), editable, {}});
    menu.Entries.push_back({"frame-fixed", UiLanguage::Text("Фиксированная рамка"), editable, {}});
    // A missing flag counts as a fixed frame. Three texts with automatic frames check the first
    // entry and three without check the second; two with and one without check neither.
    if (std::all_of(selection.begin(), selection.end(), automatic)) {
        menu.Checked.insert("frame-auto");
    } else if (std::none_of(selection.begin(), selection.end(), automatic)) {
        menu.Checked.insert("frame-fixed");
    }
    AddSeparator(menu.Entries);
}

// Walks the document's variables, not the tokens in the text, so a variable used twice in the
// value still gets one entry, and the entries follow the document's variable order.
void AddVariableEntries(ObjectMenuEntries& menu, const Json& document, const Json& element, bool changes)
{
    // The slot names the key under which this element keeps its value; an element without one
    // cannot hold a variable.
    const auto slot = DocumentFields::Slot(element);
    if (!slot) {
        return;
    }
    const std::string value = ValueRules::S(element, *slot);
    bool any = false;
    for (const Json& variable : DocumentFields::List(document)) {
        const std::string name = ValueRules::S(variable, "name");
        // A nameless variable is skipped before its token is built. Use is decided by finding the
        // variable's token as plain text in the value.
        if (name.empty() || value.find(DocumentFields::Token(name)) == std::string::npos) {
            continue;
        }
        const std::string id = ValueRules::S(variable, "id");
        // Columns and marking codes are worded as data, the rest as variables. Only a column is
        // shown by its column title; a marking code keeps its variable name.
        const bool data = DocumentFields::IsColumn(variable) || DocumentFields::IsHonestSign(variable);
        const std::string shown = DocumentFields::IsColumn(variable) ? ValueRules::S(variable, "column") : name;
        // The short id serves to tell entries apart, while the last member carries the whole id
        // that the removal looks up.
        menu.Entries.push_back({"unbind." + WindowKit::Short(id),
            UiLanguage::Text(data ? "Убрать данные «" : "Убрать переменную «") + shown + "»", changes, id});
        any = true;
    }
    if (any) {
        AddSeparator(menu.Entries);
    }
}

void AddCommandEntries(ObjectMenuEntries& menu, const Orvane::Editor::ElementList& selection, bool changes)
{
    const bool selected = !selection.empty();
    // Copying and duplicating stay enabled for locked objects because they leave the originals
    // alone, whereas cutting, deleting and reordering follow the lock state.
    if (selected) {
        menu.Entries.push_back({"cut", UiLanguage::Text("Вырезать"), changes, {}});
        menu.Entries.push_back({"copy", UiLanguage::Text("Копировать"), true, {}});
    }
    menu.Entries.push_back({"paste", UiLanguage::Text("Вставить"), true, {}});
    if (!selected) {
        return;
    }
    menu.Entries.push_back({"duplicate", UiLanguage::Text("Дублировать"), true, {}});
    menu.Entries.push_back({"delete", UiLanguage::Text("Удалить"), changes, {}});
    AddSeparator(menu.Entries);
    menu.Entries.push_back({"front", UiLanguage::Text("Вперёд"), changes, {}});
    menu.Entries.push_back({"back", UiLanguage::Text("Назад"), changes, {}});
    AddSeparator(menu.Entries);
    // Only one of the two is offered. With two free objects and one locked, the selection counts
    // as locked, so the menu shows the unlock entry and not the lock one.
    if (changes) {
        menu.Entries.push_back({"lock", UiLanguage::Text("Блокировать"), true, {}});
    } else {
        menu.Entries.push_back({"unlock", UiLanguage::Text("Разблокировать"), true, {}});
    }
}

}

ObjectMenuEntries ObjectMenuEntries::For(const Json& document, const Orvane::Editor::ElementList& selection)
{
    ObjectMenuEntries menu;
    // True for an empty selection as well, since none_of holds on an empty range. One locked
    // element makes it false for the whole menu.
    const bool changes = std::none_of(selection.begin(), selection.end(), Locked);
    if (selection.size() == 1) {
        menu.ElementId = ValueRules::S(selection[0], "id");
        AddBarcodeEntries(menu, selection[0], changes);
    }
    AddFrameEntries(menu, selection);
    // Tested a second time, not merged with the block above, so that the frame entries keep their
    // place between the barcode and the variable entries.
    if (selection.size() == 1) {
        AddVariableEntries(menu, document, selection[0], changes);
    }
    AddCommandEntries(menu, selection, changes);
    return menu;
}

bool ObjectMenuEntries::KeyHinted(const std::string& id)
{
    // The match is exact, so "unbind." ids and separators never show a key.
    return std::find(ObjectMenuHintedIds.begin(), ObjectMenuHintedIds.end(), id) != ObjectMenuHintedIds.end();
}

}
