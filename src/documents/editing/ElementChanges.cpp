// Comparing two label documents element by element.
#include "documents/editing/ElementChanges.h"

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/SameNode.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <map>
#include <string>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::SameNode;
using Orvane::Core::ValueRules;

namespace {

using VariablesByName = std::multimap<std::string, const Json*, std::less<>>;

// Between pairs the members of two documents in step, refuses when anything but "elements" or
// "variables" differs, then lists the elements that changed themselves or show a changed variable.
// For the latter, both variable lists are grouped by name, and each name whose group differs
// yields a token to search for in the element texts. The groups hold pointers into the documents,
// so they are valid only while those live. A missing or non-array list gives an empty group map,
// and an item that is no object goes under the empty name.
VariablesByName ByName(const Json* variables)
{
    VariablesByName named;
    if (variables != nullptr && variables->is_array()) {
        for (const Json& variable : *variables) {
            named.emplace(variable.is_object() ? ValueRules::S(variable, "name") : std::string(), &variable);
        }
    }
    return named;
}

// Equal names keep their document order in a multimap, so duplicates in another order count as
// different. The four-iterator std::equal also compares lengths: a variable only one side has
// gives ranges of 0 and 1 and so differs.
bool SameVariables(const VariablesByName& a, const VariablesByName& b, const std::string& name)
{
    const auto [aFirst, aLast] = a.equal_range(name);
    const auto [bFirst, bLast] = b.equal_range(name);
    return std::equal(aFirst, aLast, bFirst, bLast, [](const auto& x, const auto& y) { return SameNode(*x.second, *y.second); });
}

// The tokens of the names whose variables differ: a rename changes two names, and names given
// twice (refused by validation) count as changed when any of them differs.
std::vector<std::string> ChangedTokens(const Json* before, const Json* after)
{
    const VariablesByName earlier = ByName(before);
    const VariablesByName later = ByName(after);
    std::vector<std::string> tokens;
    for (const VariablesByName* side : {&earlier, &later}) {
        // upper_bound skips the duplicates of a name, so each side visits it once.
        for (auto it = side->begin(); it != side->end(); it = side->upper_bound(it->first)) {
            if (!SameVariables(earlier, later, it->first)) {
                tokens.push_back(DocumentFields::Token(it->first));
            }
        }
    }
    // A changed name present on both sides was added twice, once from each.
    std::ranges::sort(tokens);
    tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
    return tokens;
}

bool HoldsAny(const Json& element, const std::vector<std::string>& tokens)
{
    const auto slot = DocumentFields::Slot(element);
    // An element without a slot must not reach the dereference, so it takes end() and is refused
    // below.
    const auto text = slot ? element.find(std::string(*slot)) : element.end();
    if (!slot || text == element.end() || !text->is_string()) {
        return false;
    }
    const std::string& value = text->get_ref<const std::string&>();
    return std::ranges::any_of(tokens, [&](const std::string& token) { return value.find(token) != std::string::npos; });
}

}

std::optional<ElementChanges> ElementChanges::Between(std::shared_ptr<const Json> base, const Json& document)
{
    // The equal sizes are needed by the comparison below, which walks document for as many members
    // as base has and does not check its end.
    if (!base || !base->is_object() || !document.is_object() || base->size() != document.size()) {
        return std::nullopt;
    }
    const Json* before = nullptr;
    const Json* after = nullptr;
    const Json* variablesBefore = nullptr;
    const Json* variablesAfter = nullptr;
    // Members are paired by position, so the same keys must also come in the same order.
    // "elements" and "variables" pass here whatever they hold and are judged afterwards.
    const bool sameBeside = std::equal(base->items().begin(), base->items().end(), document.items().begin(),
        [&](const auto& x, const auto& y) {
            if (x.key() != y.key()) {
                return false;
            }
            if (x.key() == "elements") {
                before = &x.value();
                after = &y.value();
                return true;
            }
            if (x.key() == "variables") {
                variablesBefore = &x.value();
                variablesAfter = &y.value();
                return true;
            }
            return SameNode(x.value(), y.value());
        });
    // `after` needs no null check, as it is set in the same step as `before`.
    if (!sameBeside || before == nullptr || !before->is_array() || !after->is_array() || before->size() != after->size()) {
        return std::nullopt;
    }
    ElementChanges changes;
    // Keys were matched pairwise, so variablesAfter is set whenever variablesBefore is.
    changes.VariablesChanged = variablesBefore != nullptr && !SameNode(*variablesBefore, *variablesAfter);
    const std::vector<std::string> tokens
        = changes.VariablesChanged ? ChangedTokens(variablesBefore, variablesAfter) : std::vector<std::string>{};
    for (std::size_t i = 0; i < after->size(); ++i) {
        // If only item 1 was edited and item 2 holds the token of a changed variable, Changed
        // becomes {1, 2}. Searching the later document is enough, since an element whose text
        // differs is already caught by SameNode.
        if (!SameNode((*before)[i], (*after)[i]) || (!tokens.empty() && HoldsAny((*after)[i], tokens))) {
            changes.Changed.push_back(i);
        }
    }
    // Moved only now, because `before` and variablesBefore point into the document it owns.
    changes.Base = std::move(base);
    return changes;
}

}
