// The composition's state: construction, committed edits, undo and redo, selections.
#include "sheet/Composition.h"

#include "core/json/CautiousJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "core/text/Utf16.h"
#include "sheet/CompositionDiff.h"
#include "sheet/CompositionReads.h"
#include "sheet/SheetLayout.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace Orvane::SheetComposition {

namespace {

using Core::Json;

// 4 bytes per byte of compact text and 128 per page identity, in checked 64-bit arithmetic.
std::int64_t EntryCost(std::size_t textBytes, std::size_t pageIdCount)
{
    std::int64_t text = 0;
    std::int64_t ids = 0;
    std::int64_t cost = 0;
    // Each builtin returns true on overflow, so the first failing step leads to the throw. For
    // example, 1000 bytes of text and 2 pages cost 4000 + 256 = 4256.
    if (__builtin_mul_overflow(static_cast<std::int64_t>(textBytes), 4, &text)
        || __builtin_mul_overflow(static_cast<std::int64_t>(pageIdCount), 128, &ids)
        || __builtin_add_overflow(text, ids, &cost)) {
        throw std::overflow_error("history entry cost does not fit in 64 bits");
    }
    return cost;
}

// Marks a composition as inside Edit or Undo: the change function works on the composition's one
// working copy, so neither may start again from inside it.
class EditScope {
public:
    explicit EditScope(bool& editing)
        : editing_(editing)
    {
        // Checked before the flag is set: a constructor that throws runs no destructor, so a
        // refused inner scope leaves the outer scope's flag standing.
        if (editing_) {
            throw std::logic_error("A composition cannot be edited from inside its own edit");
        }
        editing_ = true;
    }
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;
    ~EditScope() { editing_ = false; }

private:
    bool& editing_;
};

// Requires exactly one identity per sheet, none empty and none repeated; a repeat shows up as an
// insertion into the set that does not take place.
bool UsableIdentities(const std::vector<std::string>& ids, const Json& sheets)
{
    if (ids.size() != sheets.size()) {
        return false;
    }
    std::unordered_set<std::string> seen;
    return std::all_of(
        ids.begin(), ids.end(), [&](const std::string& id) { return !id.empty() && seen.insert(id).second; });
}

std::int32_t CellCountOf(const Json& page)
{
    return SheetLayout::Columns(page) * SheetLayout::Rows(page);
}

std::string Join(const std::vector<std::string>& texts, const char* separator)
{
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        joined += (i == 0 ? "" : separator) + texts[i];
    }
    return joined;
}

// The texts in ordinal (UTF-16) order, joined.
template <typename Texts> std::string JoinOrdinal(const Texts& texts, const char* separator)
{
    // Sorting a copy makes the result depend only on which texts there are, not on the order in
    // which the container yields them.
    std::vector<std::string> sorted(texts.begin(), texts.end());
    std::sort(sorted.begin(), sorted.end(),
        [](const std::string& a, const std::string& b) { return Core::Utf16::CompareOrdinal(a, b) < 0; });
    return Join(sorted, separator);
}

}

// Starts with one empty page and one identity, since the two counts must agree. The text size is
// measured from value_, so value_ has to be declared before textSize_ in the class.
Composition::Composition(DocumentValidator validator)
    : validator_(std::move(validator))
    , value_(Json {
          {"format", "com.orvane.sheet"},
          {"version", 2},
          {"sheets", Json::array({SheetLayout::Empty()})},
          {"imported", Json::array()},
      })
    , pageIds_ {Core::GuidText::New()}
    , textSize_(Core::CautiousJson::CompactSize(value_))
{
}

// Reads the committed value, so a change function that calls it during Edit still sees the page as
// it was before the edit.
const Json& Composition::CurrentSheet() const
{
    return value_.at("sheets").at(static_cast<std::size_t>(activeIndex_));
}

Json Composition::Sources() const
{
    Json sources = Json::array();
    for (const Json* source : CurrentSources()) {
        sources.push_back(*source);
    }
    return sources;
}

// The pointers lead into value_ and must not be kept across a commit or an undo; Sources returns
// copies instead. An "imported" that is absent, null or not an array gives an empty list, and
// entries that are not objects are skipped.
std::vector<const Json*> Composition::CurrentSources() const
{
    std::vector<const Json*> sources;
    const Json* imported = CompositionReads::NonNull(value_, "imported");
    if (imported != nullptr && imported->is_array()) {
        for (const Json& source : *imported) {
            if (source.is_object()) {
                sources.push_back(&source);
            }
        }
    }
    return sources;
}

std::string Composition::Active() const
{
    const auto last = static_cast<std::int32_t>(pageIds_.size()) - 1;
    return pageIds_.at(static_cast<std::size_t>(std::clamp(activeIndex_, 0, last)));
}

// Condenses the revision, active page, selections and copy counts into one text. Automatic
// placement takes it at its start and compares it before committing, so a difference in any of
// these stops the commit. Revision 3 on page P with cells 2 and 10, current source A, 5 copies of
// A and no selected pages or sources gives "3|P|2,10||A||A:5".
std::string Composition::OperationContext() const
{
    std::vector<std::string> cells;
    for (const std::int32_t cell : selectedCells_) {
        cells.push_back(std::to_string(cell));
    }
    std::vector<std::pair<std::string, std::int64_t>> counts(copies_.begin(), copies_.end());
    std::sort(counts.begin(), counts.end(),
        [](const auto& a, const auto& b) { return Core::Utf16::CompareOrdinal(a.first, b.first) < 0; });
    std::vector<std::string> copies;
    for (const auto& [id, count] : counts) {
        copies.push_back(id + ":" + std::to_string(count));
    }
    // Cells ascend by value (the set's order), not as texts.
    std::string context = std::to_string(revision_) + "|" + Active() + "|" + Join(cells, ",");
    context += "|" + JoinOrdinal(selectedPages_, ",");
    context += "|" + currentSource_.value_or("");
    context += "|" + JoinOrdinal(selectedSources_, ",");
    context += "|" + Join(copies, ";");
    return context;
}

// Runs the change on the working copy and lets Commit decide whether it becomes the value. If the
// change or a check in Commit throws, value_ is untouched and workingMatches_ stays false, so the
// next edit first restores the working copy.
void Composition::Edit(const Change& change)
{
    bool committed = false;
    {
        const EditScope scope(editing_);
        MatchWorkingCopy();
        std::vector<std::string> ids = pageIds_;
        // Until the edit is committed or taken back, the working copy may differ from the value.
        workingMatches_ = false;
        change(working_, ids);
        committed = Commit(std::move(ids));
    }
    // Raised after the scope has closed, so that a listener may start another edit without
    // EditScope refusing it.
    if (committed) {
        RaiseChanged();
    }
}

// Every check runs before the first change to the committed state, so a rejected edit leaves
// value, identities and history as they were. Returns false when the edit changed nothing.
bool Composition::Commit(std::vector<std::string> ids)
{
    // Unchanged placements and sources passed every check of their own when they were committed.
    CompositionDiff diff(value_, working_);
    CompositionSchema::Validate(working_, validator_, [&](const Json& members) { return diff.Unchanged(members); });
    if (!UsableIdentities(ids, working_.at("sheets"))) {
        throw Tamsel::InvalidDataError("Несовместимые идентификаторы страниц.");
    }
    const std::size_t textSize = diff.EditedTextSize(textSize_);
    if (textSize > MaxBytes) {
        throw Tamsel::InvalidDataError("Слишком много данных");
    }
    // Identities are compared too, because replacing a page's identity alone is also an edit. An
    // edit without effect adds no undo step and keeps the redo steps.
    if (diff.Equal() && ids == pageIds_) {
        diff.CopyToEdited();
        workingMatches_ = true;
        return false;
    }

    // An entry too large for the history on its own only empties it, so its value is not kept.
    const std::int64_t cost = EntryCost(textSize_, pageIds_.size());
    // Built while value_, pageIds_ and textSize_ still describe the state being left; the lines
    // below overwrite all three.
    HistoryEntry previous {cost <= CompositionHistory::MaxBytes ? value_ : Json(), pageIds_, cost, textSize_};
    // The committed tree is made of copies, so nothing the change function holds reaches it.
    diff.CopyToCommitted();
    workingMatches_ = true;
    undo_.Push(std::move(previous));
    // The redo steps lead on from the state just left, so they no longer follow from the new one.
    redo_.Clear();

    pageIds_ = std::move(ids);
    textSize_ = textSize;
    // Must come before ActiveCellCount, which reads the page at activeIndex_. If 3 pages shrink to
    // 1 while page 2 is active, the index has to drop to 0 first.
    KeepExistingPages();
    const std::int32_t cells = ActiveCellCount();
    std::erase_if(selectedCells_, [cells](std::int32_t cell) { return cell < 0 || cell >= cells; });
    ++revision_;
    return true;
}

void Composition::MatchWorkingCopy()
{
    if (!workingMatches_) {
        CompositionDiff(value_, working_).CopyToEdited();
        workingMatches_ = true;
    }
}

// Serves both directions by swapping the stacks: the current state goes onto one and the latest
// entry of the other takes its place. With nothing to restore it returns without raising a change.
void Composition::Undo(bool redo)
{
    CompositionHistory& from = redo ? redo_ : undo_;
    CompositionHistory& to = redo ? undo_ : redo_;
    if (from.Empty()) {
        return;
    }
    {
        const EditScope scope(editing_);
        // Computed before the push, which moves pageIds_ away and with it the count the cost
        // needs.
        const std::int64_t cost = EntryCost(textSize_, pageIds_.size());
        to.Push({std::move(value_), std::move(pageIds_), cost, textSize_});
        HistoryEntry restored = from.Pop();
        value_ = std::move(restored.value);
        pageIds_ = std::move(restored.pageIds);
        textSize_ = restored.textBytes;
        // The working copy still holds the value before the step; the next edit brings it in line.
        workingMatches_ = false;
    }
    KeepExistingPages();
    selectedCells_.clear();
    // Counts up in both directions, so an operation that remembered the revision notices an undo
    // even when the same value comes back.
    ++revision_;
    RaiseChanged();
}

void Composition::ForgetHistory()
{
    undo_.Clear();
    redo_.Clear();
}

// An index outside the pages is ignored without a notification. Cell numbers belong to the active
// page, so the selection and the anchor start afresh.
void Composition::Activate(std::int32_t page)
{
    if (page < 0 || static_cast<std::size_t>(page) >= pageIds_.size()) {
        return;
    }
    activeIndex_ = page;
    selectedCells_.clear();
    anchor_ = 0;
    RaiseChanged();
}

// Replaces the whole selection, dropping cells outside the active page; duplicates merge in the
// set. The anchor for range selection stays where it was.
void Composition::Selection(const std::vector<std::int32_t>& cells)
{
    const std::int32_t count = ActiveCellCount();
    selectedCells_.clear();
    for (const std::int32_t cell : cells) {
        if (cell >= 0 && cell < count) {
            selectedCells_.insert(cell);
        }
    }
    RaiseChanged();
}

// A range takes precedence over the additive flag and replaces the selection. Otherwise a selected
// cell is removed, even by a plain click, and an unselected one is added or becomes the sole
// selection. The clicked cell is the next anchor in each case.
void Composition::ToggleCell(std::int32_t cell, bool additive, bool range)
{
    const std::int32_t count = ActiveCellCount();
    if (cell < 0 || cell >= count) {
        return;
    }
    if (range) {
        // The anchor may be left over from a larger grid; the run never leaves the page.
        selectedCells_.clear();
        // With 6 cells, an old anchor of 10 and a click on cell 4, the end is min(10, 5) = 5, so
        // cells 4 and 5 are selected.
        const std::int32_t last = std::min(std::max(cell, anchor_), count - 1);
        for (std::int32_t index = std::max(std::min(cell, anchor_), 0); index <= last; ++index) {
            selectedCells_.insert(index);
        }
    } else if (selectedCells_.contains(cell)) {
        selectedCells_.erase(cell);
    } else if (additive) {
        selectedCells_.insert(cell);
    } else {
        selectedCells_ = {cell};
    }
    anchor_ = cell;
    RaiseChanged();
}

// Selected pages win over the flag. The result follows page order, not the order of selection,
// because it walks pageIds_ and looks each one up.
std::vector<std::int32_t> Composition::Scope(bool activeWhenNoneSelected) const
{
    std::vector<std::int32_t> pages;
    if (!selectedPages_.empty()) {
        for (std::size_t i = 0; i < pageIds_.size(); ++i) {
            if (selectedPages_.contains(pageIds_[i])) {
                pages.push_back(static_cast<std::int32_t>(i));
            }
        }
    } else if (activeWhenNoneSelected) {
        pages.push_back(activeIndex_);
    } else {
        for (std::size_t i = 0; i < pageIds_.size(); ++i) {
            pages.push_back(static_cast<std::int32_t>(i));
        }
    }
    return pages;
}

// Measures the entry's value anew instead of using its recorded cost, so an entry kept without its
// value is charged only for a null and its identities.
std::int64_t Composition::HistoryBytes(const HistoryEntry& entry)
{
    return EntryCost(Core::CautiousJson::CompactSize(entry.value), entry.pageIds.size());
}

void Composition::RaiseChanged() const
{
    if (changed_) {
        changed_();
    }
}

std::int32_t Composition::ActiveCellCount() const
{
    return CellCountOf(CurrentSheet());
}

// Needs at least one page, or the clamp's upper bound would fall below zero. Selected pages are
// held by identity, so those that remain stay selected even if they moved.
void Composition::KeepExistingPages()
{
    activeIndex_ = std::clamp(activeIndex_, 0, static_cast<std::int32_t>(pageIds_.size()) - 1);
    const std::set<std::string> existing(pageIds_.begin(), pageIds_.end());
    std::erase_if(selectedPages_, [&](const std::string& id) { return !existing.contains(id); });
}

// Keeps the current source while a source with that id exists; otherwise falls back to the first
// source, or to none when the list is empty.
void Composition::FixCurrentSource()
{
    const auto sources = CurrentSources();
    const bool exists = currentSource_ && std::any_of(sources.begin(), sources.end(), [&](const Json* source) {
        const Json* id = CompositionReads::NonNull(*source, "id");
        return id != nullptr && id->is_string() && id->get_ref<const std::string&>() == *currentSource_;
    });
    if (exists) {
        return;
    }
    currentSource_.reset();
    if (!sources.empty()) {
        currentSource_ = Core::ValueRules::S(*sources.front(), "id");
    }
}

}
