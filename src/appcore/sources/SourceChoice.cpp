// The sources dialog's choice and its click rules.
#include "appcore/sources/SourceChoice.h"

#include <algorithm>

namespace Tamsel {

bool SourceChoice::Holds(const std::string& id) const { return std::find(Chosen.begin(), Chosen.end(), id) != Chosen.end(); }

bool SourceChoice::HoldsFile(const std::string& id) const { return std::find(Files.begin(), Files.end(), id) != Files.end(); }

void SourceChoice::Add(const std::string& id)
{
    // The empty id means "no main source", so it must not enter Chosen; the Holds test keeps each
    // id there once.
    if (!id.empty() && !Holds(id)) {
        Chosen.push_back(id);
    }
}

void SourceChoice::Remove(const std::string& id) { std::erase(Chosen, id); }

std::vector<std::string> SourceChoice::Extra() const
{
    std::vector<std::string> extra;
    std::copy_if(Chosen.begin(), Chosen.end(), std::back_inserter(extra), [this](const std::string& id) { return id != Main; });
    return extra;
}

void SourceChoice::Toggle(const std::string& id, const std::function<bool(const std::string&)>& isShop,
    const std::vector<std::string>& libraryOrder)
{
    if (Holds(id)) {
        Remove(id);
    } else {
        if (isShop(id)) {
            // All chosen shops leave before the new one joins, which keeps at most one. If the
            // main was a shop, Main now names an id that is not chosen, and the test below moves
            // it: Chosen [a, s1] with Main s1 and a click on s2 gives Chosen [a, s2] with Main s2.
            std::erase_if(Chosen, isShop);
        }
        Add(id);
        if (Main.empty() || !Holds(Main)) {
            Main = id;
        }
    }
    FixMain(libraryOrder);
}

void SourceChoice::ClickFile(const std::string& id)
{
    // Read before Files is cleared, or a second click could not switch the file off.
    const bool held = HoldsFile(id);
    Files.clear();
    if (!held) {
        Files.push_back(id);
    }
}

void SourceChoice::FixMain(const std::vector<std::string>& libraryOrder)
{
    if (Holds(Main)) {
        return;
    }
    // The search runs over the library, not over Chosen, so the order of clicks does not decide
    // the new main. When no chosen id is in the library order, Main becomes empty.
    const auto first = std::find_if(libraryOrder.begin(), libraryOrder.end(), [this](const std::string& id) { return Holds(id); });
    Main = first != libraryOrder.end() ? *first : std::string();
}

void SourceChoice::Added(const std::string& id, bool makeMain)
{
    // An id already chosen keeps its place in Chosen and can still be made main.
    Add(id);
    if (Main.empty() || makeMain) {
        Main = id;
    }
}

std::string SourceShape(bool mainReadable, bool showEarlier, const std::vector<std::string>& chosenTables)
{
    // Two readable flags and tables a and b give "True|False|a,b" when earlier tables are hidden;
    // with no tables the text ends at the second bar.
    std::string shape = std::string(mainReadable ? "True" : "False") + "|" + (showEarlier ? "True" : "False") + "|";
    for (std::size_t i = 0; i < chosenTables.size(); ++i) {
        shape += (i == 0 ? "" : ",") + chosenTables[i];
    }
    return shape;
}

}
