// The walk of an edited composition against the committed one, and copying the difference across.
#include "sheet/CompositionDiff.h"

#include "core/json/CautiousJson.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Orvane::SheetComposition {

namespace {

using Core::Json;

// Compares keys position by position, so the same keys in another order do not match, and neither
// does anything that is not an object. Callers rely on a true result to step two iterators side by
// side without running past the end of either.
bool SameKeys(const Json& a, const Json& b)
{
    if (!a.is_object() || !b.is_object() || a.size() != b.size()) {
        return false;
    }
    auto other = b.begin();
    for (auto item = a.begin(); item != a.end(); ++item, ++other) {
        if (item.key() != other.key()) {
            return false;
        }
    }
    return true;
}

bool SameLength(const Json& a, const Json& b)
{
    return a.is_array() && b.is_array() && a.size() == b.size();
}

// Equal in type, key order and content; a float equals only the same bits (-0.0 is not 0.0).
bool Same(const Json& a, const Json& b)
{
    // The type is compared before the value because JSON equality treats an integer 1 and a float
    // 1.0 as equal, and here they must count as different.
    if (a.type() != b.type()) {
        return false;
    }
    switch (a.type()) {
    case Json::value_t::object:
    case Json::value_t::array: {
        // Keys or lengths are settled first, so the paired loop below cannot run past the end of
        // b.
        if (a.is_object() ? !SameKeys(a, b) : a.size() != b.size()) {
            return false;
        }
        auto other = b.begin();
        for (auto item = a.begin(); item != a.end(); ++item, ++other) {
            if (!Same(*item, *other)) {
                return false;
            }
        }
        return true;
    }
    case Json::value_t::string:
        return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
    case Json::value_t::number_float:
        // Comparing bits also makes a NaN equal to an identical NaN, which == on doubles would
        // not.
        return std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
    default:
        return a == b;
    }
}

using Replacement = CompositionDiff::Replacement;

// Puts a copy of each source subtree in place of its target; the old targets go when the copies do.
void CopyAcross(const std::vector<Replacement>& replacements, Json* Replacement::*target, Json* Replacement::*source)
{
    // All allocation happens in this first loop. If a copy fails, no target has been touched yet;
    // the swaps that follow only exchange contents and leave every target node at its address, so
    // the stored pointers stay valid.
    std::vector<Json> copies;
    copies.reserve(replacements.size());
    for (const Replacement& replacement : replacements) {
        copies.push_back(*(replacement.*source));
    }
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        (replacements[i].*target)->swap(copies[i]);
    }
}

}

CompositionDiff::CompositionDiff(Json& committed, Json& edited)
{
    Root(committed, edited);
}

const std::vector<bool>* CompositionDiff::Unchanged(const Json& members) const
{
    // The lookup goes by the address of the node, so the caller must pass the placements or
    // sources inside the edited tree itself; an equal copy is not found.
    const auto found = unchanged_.find(&members);
    return found == unchanged_.end() ? nullptr : &found->second;
}

bool CompositionDiff::Equal() const
{
    // Without replacements this is true at once. Otherwise only the replaced parts need a deep
    // comparison, since the walk found the rest identical.
    return std::all_of(replacements_.begin(), replacements_.end(),
        [](const Replacement& replacement) { return Core::JsonEqual(*replacement.committed, *replacement.edited); });
}

// Takes the replaced parts out of the known size and adds their new text. With 1000 bytes
// committed and "ab" (4 bytes with quotes) replaced by "abcd" (6 bytes), the result is 1000 - 4 +
// 6 = 1002. Call it before CopyToCommitted or CopyToEdited: once the two sides match, the
// difference is zero.
std::size_t CompositionDiff::EditedTextSize(std::size_t committedTextSize) const
{
    std::size_t removed = 0;
    std::size_t added = 0;
    for (const Replacement& replacement : replacements_) {
        removed += Core::CautiousJson::CompactSize(*replacement.committed);
        added += Core::CautiousJson::CompactSize(*replacement.edited);
    }
    // A value's text is the same wherever it stands, so only the replaced parts change the size.
    return committedTextSize - removed + added;
}

void CompositionDiff::CopyToCommitted() const
{
    CopyAcross(replacements_, &Replacement::committed, &Replacement::edited);
}

void CompositionDiff::CopyToEdited() const
{
    CopyAcross(replacements_, &Replacement::edited, &Replacement::committed);
}

void CompositionDiff::Root(Json& committed, Json& edited)
{
    // A top-level key that was added, removed or moved makes the whole composition one
    // replacement, because its members can no longer be paired by position.
    if (!SameKeys(committed, edited)) {
        Value(committed, edited);
        return;
    }
    auto other = committed.begin();
    for (auto item = edited.begin(); item != edited.end(); ++item, ++other) {
        if (item.key() == "sheets") {
            Pages(*other, *item);
        } else if (item.key() == "imported") {
            Members(*other, *item);
        } else {
            Value(*other, *item);
        }
    }
}

void CompositionDiff::Pages(Json& committed, Json& edited)
{
    // Pages are paired by index only. Adding or deleting one therefore replaces the whole page
    // list, while an edit inside a page stays limited to that page.
    if (!SameLength(committed, edited)) {
        Value(committed, edited);
        return;
    }
    for (std::size_t i = 0; i < edited.size(); ++i) {
        Page(committed[i], edited[i]);
    }
}

void CompositionDiff::Page(Json& committed, Json& edited)
{
    if (!SameKeys(committed, edited)) {
        Value(committed, edited);
        return;
    }
    auto other = committed.begin();
    for (auto item = edited.begin(); item != edited.end(); ++item, ++other) {
        if (item.key() == "placements") {
            Members(*other, *item);
        } else {
            Value(*other, *item);
        }
    }
}

void CompositionDiff::Members(Json& committed, Json& edited)
{
    // Objects need the same keys and arrays the same length. Moving a placement to another cell
    // changes a key, so all placements of that page are replaced together and Unchanged gives
    // nullptr for them.
    if (!SameKeys(committed, edited) && !SameLength(committed, edited)) {
        Value(committed, edited);
        return;
    }
    // The entry is made before the loop, so an empty object or array still gets an empty list
    // instead of nullptr.
    std::vector<bool>& unchanged = unchanged_[&edited];
    unchanged.reserve(edited.size());
    auto other = committed.begin();
    for (auto item = edited.begin(); item != edited.end(); ++item, ++other) {
        unchanged.push_back(Same(*other, *item));
        if (!unchanged.back()) {
            replacements_.push_back({&*other, &*item});
        }
    }
}

void CompositionDiff::Value(Json& committed, Json& edited)
{
    // A differing value is recorded whole and not walked further, so no replacement lies inside
    // another and each can be measured and copied on its own.
    if (!Same(committed, edited)) {
        replacements_.push_back({&committed, &edited});
    }
}

}
