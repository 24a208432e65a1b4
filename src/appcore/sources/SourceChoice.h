// What the sources dialog edits for one label: the main source, the chosen sources (main included)
// and the one chosen code file, with the rules of a click and of the main source's place, as pure
// functions over the library's order.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tamsel {

struct SourceChoice {
    std::string Main;
    // In the order they were chosen, each once.
    std::vector<std::string> Chosen;
    std::vector<std::string> Files;

    bool Holds(const std::string& id) const;
    bool HoldsFile(const std::string& id) const;
    void Add(const std::string& id);
    void Remove(const std::string& id);
    // The chosen sources other than the main one, in their order.
    std::vector<std::string> Extra() const;

    // A source row's click: a chosen source leaves; another joins, replacing a chosen shop when it
    // is one (at most one shop), and becomes main when the main is empty or not chosen. Then FixMain.
    void Toggle(const std::string& id, const std::function<bool(const std::string&)>& isShop,
        const std::vector<std::string>& libraryOrder);
    // A code file row's click: that file alone, or none when it was chosen.
    void ClickFile(const std::string& id);
    // A main no longer chosen gives way to the first chosen item in library order, or to none.
    void FixMain(const std::vector<std::string>& libraryOrder);
    // A source a step connected joins; it becomes main when asked or when there is none.
    void Added(const std::string& id, bool makeMain);
};

// "True|False|id,id": whether the main can be read, whether earlier tables are listed, and the
// chosen tables in library order. The dialog builds its list again only when this changes.
std::string SourceShape(bool mainReadable, bool showEarlier, const std::vector<std::string>& chosenTables);

}
