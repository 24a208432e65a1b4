// The editable sheet composition: its value, page identities, selections, bounded undo, and the
// codec, placement and source operations that work on it.
#pragma once

#include "core/json/Json.h"
#include "core/measures/MmRect.h"
#include "sheet/AutomaticPlacement.h"
#include "sheet/CompositionHistory.h"
#include "sheet/CompositionSchema.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::SheetComposition {

// Physical size of a source or placement in millimetres.
struct SourceSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const SourceSize&, const SourceSize&) = default;
};

// A label that printing on sheets publishes with its copy count.
struct PublishedSource {
    Core::Json document;
    std::string name;
    std::int64_t count = 0;
};

// Receives (placed so far, total to place).
using PlacementProgress = std::function<void(std::int64_t placed, std::int64_t total)>;

// Lives on the UI thread. Every change of the value goes through Edit: it works on a copy,
// validates the whole result and commits it as one undo step. Selections and the active page
// change without touching the value.
class Composition {
public:
    using Change = std::function<void(Core::Json& value, std::vector<std::string>& pageIds)>;
    // Maps a source to the label documents its copies are printed from; null or [] for none.
    using CopyVariantsHook = std::function<Core::Json(const Core::Json& source)>;
    using BeforePlaceHook = std::function<void(const Core::Json& source)>;

    static constexpr std::size_t MaxBytes = 67'108'864; // 64 MiB, the limit of a composition file
    static constexpr std::int64_t MaxCopies = 999'999;

    // A new composition of one empty page of the default format and no sources.
    explicit Composition(DocumentValidator validator);
    Composition(const Composition&) = delete;
    Composition& operator=(const Composition&) = delete;

    // File codec.
    // Validates, then gives the compact text as UTF-8 bytes; a validation failure is thrown unchanged.
    static std::string Encode(const Core::Json& composition, const DocumentValidator& validator);
    // The composition with "sheets" replaced by copies of the given pages (in that order, repeats
    // allowed) and without "panelOrder", validated and encoded.
    static std::string EncodeScope(
        const Core::Json& composition, const std::vector<std::int32_t>& pages, const DocumentValidator& validator);
    // Strict reading of at most 64 MiB; a version 1 file (a single page) becomes a composition
    // of that page. The result is validated.
    static Core::Json Decode(std::string_view bytes, const DocumentValidator& validator);
    // A new, unvalidated composition holding only the format of one page (index clamped).
    static Core::Json FormatOnly(const Core::Json& composition, std::int32_t page);

    // Read access. Value, Sheet and Sources are deep copies; CurrentSheet and CurrentSources are
    // the composition's own nodes, valid until the next change.
    Core::Json Value() const { return value_; }
    Core::Json Sheet() const { return CurrentSheet(); }
    const Core::Json& CurrentSheet() const;
    Core::Json Sources() const;
    std::vector<const Core::Json*> CurrentSources() const;
    // The identity of the active page.
    std::string Active() const;
    const std::vector<std::string>& PageIds() const { return pageIds_; }
    std::int64_t Revision() const { return revision_; }
    std::int32_t ActiveIndex() const { return activeIndex_; }
    const std::set<std::int32_t>& SelectedCells() const { return selectedCells_; }
    // The focused cell: where the last cell click happened and a range selection starts.
    std::int32_t Anchor() const { return anchor_; }
    void SetAnchor(std::int32_t cell) { anchor_ = cell; }
    const CompositionHistory& UndoHistory() const { return undo_; }
    const CompositionHistory& RedoHistory() const { return redo_; }
    // The label document validator every change is checked with.
    const DocumentValidator& Validator() const { return validator_; }
    const std::map<std::string, std::string>& Origins() const { return origins_; }
    const std::set<std::string>& DismissedOrigins() const { return dismissedOrigins_; }

    // State the owner also changes directly (the page list, the sources list and the typed copy
    // counts); such changes raise no event and leave Revision alone.
    std::set<std::string>& SelectedPages() { return selectedPages_; }
    const std::set<std::string>& SelectedPages() const { return selectedPages_; }
    std::optional<std::string>& CurrentSource() { return currentSource_; }
    const std::optional<std::string>& CurrentSource() const { return currentSource_; }
    std::set<std::string>& SelectedSources() { return selectedSources_; }
    const std::set<std::string>& SelectedSources() const { return selectedSources_; }
    std::map<std::string, std::int64_t>& Copies() { return copies_; }
    const std::map<std::string, std::int64_t>& Copies() const { return copies_; }

    // The key of everything that work spanning several turns of the UI loop depends on.
    std::string OperationContext() const;

    void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    void SetCopyVariants(CopyVariantsHook hook) { copyVariants_ = std::move(hook); }
    void SetBeforePlace(BeforePlaceHook hook) { beforePlace_ = std::move(hook); }

    // Editing. The change function works on the composition's working copy: references into it
    // must not outlive the call, and the function must not edit the composition itself.
    void Edit(const Change& change);
    // Undoes (redo false) or redoes the newest step; nothing when there is none.
    void Undo(bool redo);
    void ForgetHistory();
    void Activate(std::int32_t page);
    void Selection(const std::vector<std::int32_t>& cells);
    void ToggleCell(std::int32_t cell, bool additive, bool range);
    // The selected pages in page order; none selected: the active page (flag set) or all pages.
    std::vector<std::int32_t> Scope(bool activeWhenNoneSelected) const;
    void AddPage();
    void DuplicatePages();
    void DeletePages();
    static std::set<std::int32_t> Blocked(const Core::Json& page);
    void Block(bool block);
    void Clear(bool allCells);
    static std::int64_t HistoryBytes(const HistoryEntry& entry);

    // Placement geometry.
    // True when the quarter-turned position fits strictly better.
    static bool AutoTurns(double width, double height, double cellWidth, double cellHeight);
    static SourceSize PhysicalSize(const Core::Json& placementOrSource);
    static double Fit(const Core::Json& placement, const Core::MmRect& cell, int turns);
    static std::string Reduction(const Core::Json& placement, const Core::MmRect& cell, int turns, double scale);
    // A new placement of the source in a cell of the page; a label that would have to shrink
    // fails with REDUCTION_REQUIRED unless reduction is allowed.
    static Core::Json Placement(
        const Core::Json& source, const Core::Json& page, std::int32_t cell, bool allowReduction);
    // Fits a placement to a cell as a format change does: its manual turns or the automatic ones,
    // at the scale they allow (the same cell size gives the same turns and scale again).
    static void FitToCell(Core::Json& placement, const Core::MmRect& cell, bool allowReduction);
    void PlaceSelected(bool allowReduction);
    void MoveCell(std::int32_t from, std::int32_t to, std::int64_t seenRevision);
    void Rotate(int delta, bool automatic, bool allowReduction);
    void ChangeGeometry(const std::optional<Core::Json>& format, std::optional<bool> landscape, bool allowReduction);

    // Fills free cells with the missing copies of every source, adding pages unless told not to.
    // The composition must outlive the run; the run commits one Edit at its end.
    AutomaticPlacement Automatic(
        bool existingPagesOnly, std::stop_token cancel, PlacementProgress progress, bool allowReduction);

    // Sources.
    void AddSource(const Core::Json& document, const std::string& name, const std::optional<std::string>& path,
        const std::optional<std::string>& category, const std::optional<std::string>& originKey,
        const std::optional<std::string>& id);
    void DropUnplacedSources(const std::vector<std::string>& ids);
    void RemoveSources(const std::vector<std::string>& ids, const std::vector<std::string>& furtherHidden);
    void PublishSources(const std::vector<PublishedSource>& items);
    void Import(const std::vector<Core::Json>& compositions);

private:
    // Validates the working copy and commits it with one undo step; false when it equals the value.
    bool Commit(std::vector<std::string> ids);
    // Brings the working copy back to the value after a failed, undone or empty edit.
    void MatchWorkingCopy();
    void RaiseChanged() const;
    std::int32_t ActiveCellCount() const;
    void KeepExistingPages();
    // The current source becomes the first source when it is unset or names no source.
    void FixCurrentSource();

    DocumentValidator validator_;
    Core::Json value_;
    // A second tree equal to value_ that change functions edit: an edit then copies only what it
    // changed into value_, instead of the whole composition twice.
    Core::Json working_;
    bool workingMatches_ = false;
    bool editing_ = false;
    std::vector<std::string> pageIds_;
    // Core::CautiousJson::CompactSize(value_), kept up to date by each commit and undo step.
    std::size_t textSize_ = 0;
    std::int32_t activeIndex_ = 0;
    std::set<std::string> selectedPages_;
    std::set<std::int32_t> selectedCells_;
    std::int32_t anchor_ = 0;
    std::optional<std::string> currentSource_;
    std::set<std::string> selectedSources_;
    std::map<std::string, std::int64_t> copies_;
    std::map<std::string, std::string> origins_;
    std::set<std::string> dismissedOrigins_;
    CompositionHistory undo_ = NewCompositionHistory();
    CompositionHistory redo_ = NewCompositionHistory();
    std::int64_t revision_ = 0;
    CopyVariantsHook copyVariants_;
    BeforePlaceHook beforePlace_;
    std::function<void()> changed_;
};

}
