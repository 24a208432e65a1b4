// What the canvas object menu offers for a selection: the entries in their order with their enabled
// state, the checked frame entry and which entries show a key, as plain data for the window.
#pragma once

#include "core/json/JsonFwd.h"
#include "editor/ElementIndex.h"

#include <set>
#include <string>
#include <vector>

namespace Tamsel {

struct ObjectMenuEntry {
    // "-" for a separator.
    std::string Id;
    // The caption in the interface language, a variable's name already put in.
    std::string Caption;
    bool Enabled = true;
    // The variable an "unbind." entry takes out of the object.
    std::string VariableId;
};

struct ObjectMenuEntries {
    std::vector<ObjectMenuEntry> Entries;
    std::set<std::string> Checked;
    // The one selected element the barcode and variable entries act on; empty otherwise.
    std::string ElementId;

    // The entries for the selected elements of the document, in the selection's order.
    static ObjectMenuEntries For(const Orvane::Core::Json& document, const Orvane::Editor::ElementList& selection);
    // The entries that show their command's first chord beside them.
    static bool KeyHinted(const std::string& id);
};

}
