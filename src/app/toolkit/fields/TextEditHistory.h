// The undo and redo steps of a text control that keeps its own editing: each step one change of the
// text with the caret and selection around it, typing merged into one step.
#pragma once

#include <QString>

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace Tamsel {

// The selection as a caret and the anchor it was extended from; equal when nothing is selected.
struct CaretSelection {
    int Anchor = 0;
    int Caret = 0;

    friend bool operator==(const CaretSelection&, const CaretSelection&) = default;
};

// One change: the text from Position that Removed held became Inserted.
struct TextChange {
    int Position = 0;
    QString Removed;
    QString Inserted;
    CaretSelection Before;
    CaretSelection After;
};

// What made a change; runs of typing and of removals by key merge into one step each.
enum class TextChangeKind { Typing, Backspace, ForwardDelete, Other };

// UI thread only.
class TextEditHistory {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // A second without typing is a pause: what follows starts a step of its own.
    static constexpr std::chrono::milliseconds Pause {1000};
    // The oldest steps go beyond this many.
    static constexpr std::size_t MaxSteps = 500;

    // Joins the previous step when both are of one merging kind, this one continues where that one
    // left the caret, no pause came between and nothing broke the run; drops the steps to redo.
    void Record(const TextChange& change, TextChangeKind kind, TimePoint at);
    // The caret was moved or the selection changed by other means than the last change: the next
    // change starts a step of its own.
    void BreakRun() noexcept { runOpen_ = false; }
    void Clear();

    // The step to take back (apply it in reverse) or to make again; none when there is none.
    std::optional<TextChange> Undo();
    std::optional<TextChange> Redo();
    bool CanUndo() const noexcept { return !done_.empty(); }
    bool CanRedo() const noexcept { return !undone_.empty(); }

private:
    static bool Merge(TextChange& into, const TextChange& next, TextChangeKind kind);

    std::vector<TextChange> done_;
    std::vector<TextChange> undone_;
    TextChangeKind lastKind_ = TextChangeKind::Other;
    TimePoint lastAt_ {};
    bool runOpen_ = false;
};

}
