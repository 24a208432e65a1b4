// The resolved-style cache's lookups and bound.
#include "appearance/styles/ResolvedStyles.h"

namespace Tamsel {

// Keeps resolved values in two levels: by element id, then by part, state, property and density.
// Each element carries a copy of the descriptor fields its values were resolved from. Find answers
// only while that copy matches, and Store replaces the element's values when it does not. A
// pointer from Find is good only until the next Store or Clear.
ResolvedStyles::Inputs::Inputs(const UiDescriptor& element)
    : Window(element.Window)
    , Family(element.Family)
    , Role(element.Role)
    , Parent(element.Parent)
    , StyleOwner(element.StyleOwner)
    , Metrics(element.Metrics)
{
}

// A descriptor field that resolution starts to read must be added here and to the copy, or old
// values would survive its change.
bool ResolvedStyles::Inputs::Match(const UiDescriptor& element) const
{
    return Window == element.Window && Family == element.Family && Role == element.Role && Parent == element.Parent
        && StyleOwner == element.StyleOwner && Metrics == element.Metrics;
}

const std::string& ResolvedStyles::Probe(
    const std::string& part, const std::string& state, const std::string& property, int density)
{
    // Parts, states and properties are words without a line break.
    probe_.assign(part).append(1, '\n').append(state).append(1, '\n').append(property).append(1, '\n');
    // The finished key has four lines, such as text, normal, color and 0. The next call overwrites
    // it.
    probe_.append(std::to_string(density));
    return probe_;
}

const ResolvedStyles::Resolution* ResolvedStyles::Find(const UiDescriptor& element, const std::string& part,
    const std::string& state, const std::string& property, int density)
{
    const auto known = elements_.find(element.Id);
    // A mismatch counts as a miss and leaves the old values for Store to replace.
    if (known == elements_.end() || !known->second.Read.Match(element)) {
        return nullptr;
    }
    const auto value = known->second.Values.find(Probe(part, state, property, density));
    return value == known->second.Values.end() ? nullptr : &value->second;
}

void ResolvedStyles::Store(const UiDescriptor& element, const std::string& part, const std::string& state,
    const std::string& property, int density, Resolution resolution)
{
    // At 20000 values everything is dropped before the new one goes in.
    if (count_ >= Limit) {
        Clear();
    }
    auto [known, added] = elements_.try_emplace(element.Id, Element {Inputs(element), {}});
    if (!added && !known->second.Read.Match(element)) {
        // The old values leave the total before they are discarded, so that it stays the true sum
        // over all elements.
        count_ -= known->second.Values.size();
        known->second = Element {Inputs(element), {}};
    }
    // Overwriting a kept value does not raise the count.
    if (known->second.Values.insert_or_assign(Probe(part, state, property, density), std::move(resolution)).second) {
        ++count_;
    }
}

void ResolvedStyles::Clear() noexcept
{
    elements_.clear();
    count_ = 0;
}

}
