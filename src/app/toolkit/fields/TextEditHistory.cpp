// Recording, merging and replaying the steps of a text control's own undo.
#include "toolkit/fields/TextEditHistory.h"

#include <iterator>

namespace Tamsel {

// Keeps two stacks of changes, one to undo and one to redo. A new change empties the redo stack
// and either grows the newest step or is pushed as its own. Undo and Redo move one step across and
// return a copy for the caller to apply; recording that replay as a new change would lose the
// steps to redo.
void TextEditHistory::Record(const TextChange& change, TextChangeKind kind, TimePoint at)
{
    undone_.clear();
    // Merge comes last because it alters the step it is given. The pause is measured from the
    // latest change, so typing at 0, 900 and 1800 ms is one step.
    const bool merging = kind != TextChangeKind::Other && kind == lastKind_ && runOpen_ && !done_.empty()
        && at - lastAt_ < Pause && Merge(done_.back(), change, kind);
    if (!merging) {
        done_.push_back(change);
        if (done_.size() > MaxSteps) {
            done_.erase(done_.begin(), std::next(done_.begin(), static_cast<std::ptrdiff_t>(done_.size() - MaxSteps)));
        }
    }
    lastKind_ = kind;
    lastAt_ = at;
    runOpen_ = kind != TextChangeKind::Other;
}

bool TextEditHistory::Merge(TextChange& into, const TextChange& next, TextChangeKind kind)
{
    // Only a plain continuation: a change that replaced a selection begins a step of its own.
    if (next.Before != into.After || next.Before.Anchor != next.Before.Caret) {
        return false;
    }
    switch (kind) {
    case TextChangeKind::Typing:
        if (!next.Removed.isEmpty() || next.Position != into.Position + into.Inserted.size()) {
            return false;
        }
        into.Inserted += next.Inserted;
        break;
    case TextChangeKind::Backspace:
        // Removals run leftwards: after "c" at 2, "b" at 1 fits since 1 + 1 = 2, giving "bc" at 1.
        if (!next.Inserted.isEmpty() || !into.Inserted.isEmpty() || next.Position + next.Removed.size() != into.Position) {
            return false;
        }
        into.Position = next.Position;
        into.Removed = next.Removed + into.Removed;
        break;
    case TextChangeKind::ForwardDelete:
        if (!next.Inserted.isEmpty() || !into.Inserted.isEmpty() || next.Position != into.Position) {
            return false;
        }
        into.Removed += next.Removed;
        break;
    case TextChangeKind::Other:
        return false;
    }
    // Before is kept, so undoing the merged step can restore the caret from ahead of the whole
    // run.
    into.After = next.After;
    return true;
}

void TextEditHistory::Clear()
{
    done_.clear();
    undone_.clear();
    runOpen_ = false;
}

std::optional<TextChange> TextEditHistory::Undo()
{
    // Even with nothing to undo, the run ends here.
    runOpen_ = false;
    if (done_.empty()) {
        return std::nullopt;
    }
    TextChange step = std::move(done_.back());
    done_.pop_back();
    undone_.push_back(step);
    return step;
}

std::optional<TextChange> TextEditHistory::Redo()
{
    runOpen_ = false;
    if (undone_.empty()) {
        return std::nullopt;
    }
    TextChange step = std::move(undone_.back());
    undone_.pop_back();
    done_.push_back(step);
    return step;
}

}
