// The layer rows of the main window's left panel: one row per element of the open document, the
// topmost first, rebuilt only when what the rows show changes, with their selection marks, and the
// row's own actions (select, hide or show, lock or unlock, drag to restack).
#pragma once

#include "core/json/JsonFwd.h"
#include "mainwindow/layers/LayerSelection.h"

#include <QPointF>
#include <QPointer>
#include <Qt>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class QWidget;

namespace Orvane::Editor {
class EditorEngine;
}

namespace Tamsel {

class DocumentSession;
class LayerRowDrag;
class RecycledRowsPanel;
class UiContext;

// UI thread only. The context, the engine and what the hooks reach must outlive the list; the
// panel may go first. The rows call back into the list, so the list empties the panel when it goes.
class LayersList {
public:
    static constexpr const char* Prefix = "editor.layers.";
    static constexpr double RowHeight = 28;
    static constexpr double AccessoryWidth = 22;
    static constexpr double AccessoryHeight = 20;
    // From the row's right edge to the right edge of each accessory.
    static constexpr double VisibilityInset = 4;
    static constexpr double LockInset = 28;

    // `run` runs a row action under the window's action wrapper (it clears the error text and shows
    // failures); `applyFields` applies pending inspector input (may be empty: nothing to apply).
    LayersList(UiContext& context, Orvane::Editor::EditorEngine& engine, RecycledRowsPanel& rows,
        std::function<void(std::function<void()>)> run, std::function<void()> applyFields);
    ~LayersList();
    LayersList(const LayersList&) = delete;
    LayersList& operator=(const LayersList&) = delete;

    // The window's active workspace id when a row acts; without it, the id of the last refresh.
    void WatchWorkspace(std::function<std::string()> activeWorkspaceId);

    // Computes the layers key (workspace id | document id | element signatures); rebuilds the rows
    // when it changed, then marks each made row selected exactly when its element is selected.
    // True when it rebuilt. A failure (a duplicate or missing element id) leaves the key as it was,
    // so the next refresh tries again.
    bool Refresh(const std::string& workspaceId);

    const std::string& Key() const noexcept { return key_; }
    // The document id of the rows: "none" without a document.
    const std::string& DocumentId() const noexcept { return documentId_; }
    std::size_t Count() const noexcept { return rows_.size(); }
    // The element of the row at the index, in the list's order.
    const std::string& ElementId(std::size_t index) const { return rows_.at(index).ElementId; }

    // Where a dragged row let go over the list puts the selected objects.
    struct DropTarget {
        // The row under the point, and its element.
        std::size_t Index;
        std::string ElementId;
        // The upper half of the top row: the selection goes to the front.
        bool Front;
        // False when the target row is selected itself: such a drop moves nothing.
        bool Moves;
    };

    // None once the panel has gone.
    RecycledRowsPanel* Panel() const;
    std::string ActiveWorkspace() const;
    // Pending inspector input applied, then the element chosen without its group (kept as it is when
    // already selected, so that the whole selection is dragged): true when the selection holds it
    // and nothing selected is locked. A failure is shown through the run hook and refuses the drag.
    bool PrepareLayerDrag(const std::string& elementId);
    // The row under a point of the panel, when the point lies on the visible part of the list.
    std::optional<DropTarget> DropAt(QPointF point);
    // The drop as one undo step under the run hook: to the front, or directly below the target row.
    void Drop(const std::string& draggedId, const DropTarget& target);
    // Ends the row drag in progress without restacking; nothing when none is.
    void CancelDrag();
    // The row drag being tracked, if any.
    const LayerRowDrag* PendingDrag() const;

private:
    // What the key and a row read from one element.
    struct Facts;
    // Which snapshot something was worked out from, without keeping it alive; no document counts
    // as a snapshot of its own.
    class Snapshot {
    public:
        bool Is(const std::shared_ptr<const Orvane::Core::Json>& document) const
        {
            return known_ && (document ? held_.lock() == document : empty_);
        }
        void Take(const std::shared_ptr<const Orvane::Core::Json>& document)
        {
            known_ = true;
            empty_ = document == nullptr;
            held_ = document;
        }

    private:
        bool known_ = false;
        bool empty_ = false;
        std::weak_ptr<const Orvane::Core::Json> held_;
    };
    struct Row {
        std::string ElementId;
        std::string Name;
        const char* Icon;
        bool Hidden;
        bool Locked;
        std::string Group;
        std::size_t GroupSize;
        // Of the last pointer press or Enter / Space on the row, until its click uses them.
        Qt::KeyboardModifiers Modifiers;
    };

    static Facts Read(const Orvane::Core::Json& element);
    void Rebuild(const std::string& workspaceId, const std::string& documentId, const std::vector<Facts>& facts);
    QWidget* MakeRow(std::size_t index);
    void MarkSelection();
    const std::unordered_set<std::string>& SelectedIds();
    bool RowIsCurrent(std::uint64_t generation, std::size_t index) const;
    void Run(std::function<void()> action);
    void Press(std::uint64_t generation, std::size_t index);
    void Toggle(std::uint64_t generation, std::size_t index, const char* flag);
    void Record(std::uint64_t generation, std::size_t index, Qt::KeyboardModifiers modifiers);
    // A row's drag is tracked from its press until it ends.
    friend class LayerRowDrag;
    void Track(LayerRowDrag& drag);
    void Untrack(const LayerRowDrag& drag);

    UiContext& context_;
    Orvane::Editor::EditorEngine& engine_;
    QPointer<RecycledRowsPanel> panel_;
    std::function<void(std::function<void()>)> run_;
    std::function<void()> applyFields_;
    std::function<std::string()> activeWorkspace_;
    LayerSelection selection_;

    std::string key_;
    std::string documentId_ = "none";
    std::vector<Row> rows_;
    // Raised at every rebuild: a row of an earlier build no longer acts.
    std::uint64_t generation_ = 0;
    std::string builtWorkspace_;
    std::weak_ptr<DocumentSession> builtSession_;
    // A snapshot never changes, so the key stays what it was while the workspace and the snapshot
    // do.
    std::string keyWorkspace_;
    Snapshot keyDocument_;
    // The selected ids, by selection version, session and snapshot.
    std::uint64_t selectedVersion_ = 0;
    std::weak_ptr<DocumentSession> selectedSession_;
    Snapshot selectedDocument_;
    std::unordered_set<std::string> selectedIds_;
    QPointer<LayerRowDrag> pendingDrag_;
};

}
