// Where an edited composition departs from the committed one, so that an edit costs what it
// changed rather than the size of the whole composition.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Orvane::SheetComposition {

// Walks both compositions together through the top-level keys, the pages and their keys, the
// placements of each page and the sources. Where the two have the same keys in the same order
// (objects) or the same length (arrays) the walk goes on member by member; everything else is a
// replacement: the edited value stands in place of the committed one as a whole. A value equals
// its counterpart only when type, key order and content are all the same, so a replacement may
// still be deeply equal (Core::JsonEqual) to what it replaces.
//
// Both compositions must stay as they are while the diff is used, except through CopyToCommitted
// and CopyToEdited.
class CompositionDiff {
public:
    struct Replacement {
        Core::Json* committed;
        Core::Json* edited;
    };

    CompositionDiff(Core::Json& committed, Core::Json& edited);

    const std::vector<Replacement>& Replacements() const { return replacements_; }
    // For the placements object of a page or the sources array of the edited composition: which
    // members, by position, equal the ones at their place in the committed composition; nullptr
    // when the walk did not go through its members.
    const std::vector<bool>* Unchanged(const Core::Json& members) const;
    // Core::JsonEqual of the two compositions.
    bool Equal() const;
    // The compact text size (CautiousJson::CompactSize) of the edited composition.
    std::size_t EditedTextSize(std::size_t committedTextSize) const;

    // Makes the committed composition equal to the edited one, with copies: nothing of the edited
    // composition is shared. The copies are all made before anything changes.
    void CopyToCommitted() const;
    // Makes the edited composition equal to the committed one again.
    void CopyToEdited() const;

private:
    void Root(Core::Json& committed, Core::Json& edited);
    void Pages(Core::Json& committed, Core::Json& edited);
    void Page(Core::Json& committed, Core::Json& edited);
    // The placements of a page, or the sources: each member is kept or replaced whole.
    void Members(Core::Json& committed, Core::Json& edited);
    void Value(Core::Json& committed, Core::Json& edited);

    std::vector<Replacement> replacements_;
    std::unordered_map<const Core::Json*, std::vector<bool>> unchanged_;
};

}
