// The editing core of one open label: the selection, and every change of the document as one
// undoable step through the tab's editing session; the previews of drags and colour choices.
#pragma once

#include "core/json/Json.h"
#include "core/measures/MmRect.h"
#include "editor/AlignMode.h"
#include "editor/DocumentSession.h"
#include "editor/ElementIndex.h"
#include "editor/Subscribers.h"
#include "rendering/scene/model/RasterBudget.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Editor {

// UI thread only. Reads hand out the session's shared snapshots, never copies: nothing a read
// returns can change the document, and changes go only through Edit and what is built on it.
// Ids of elements that vanished may stay selected until the next prune; reads never return them.
class EditorEngine {
public:
    using Json = Core::Json;
    using Mutation = std::function<void(Json& document)>;
    using ElementMutation = std::function<void(Json& element)>;
    using ElementTest = std::function<bool(const Json& element)>;
    using GetText = std::function<std::string(std::string_view key)>;
    using BudgetFactory = std::function<std::unique_ptr<Tamsel::IRasterBudget>()>;
    // Run inside each committed step with the working copy and the document before it.
    using AfterEditStep = std::function<void(Json& next, const Json& before)>;

    // Each collaborator must be given: std::invalid_argument names the missing one.
    EditorEngine(std::shared_ptr<Tamsel::DocumentSession> document, GetText getText, ElementMutation metricsToFrame,
        BudgetFactory createRasterBudget);
    virtual ~EditorEngine();
    EditorEngine(const EditorEngine&) = delete;
    EditorEngine& operator=(const EditorEngine&) = delete;

    // Notices: the document, the selection or a preview changed; a preview mutation failed.
    Subscribers<> Changed;
    Subscribers<std::exception_ptr> Failed;

    const std::shared_ptr<Tamsel::DocumentSession>& Document() const noexcept { return document_; }
    std::uint64_t SelectionVersion() const noexcept { return selectionVersion_; }
    bool RotateTool() const noexcept { return rotateTool_; }
    void SetRotateTool(bool on) noexcept { rotateTool_ = on; }
    void SetAfterEdit(AfterEditStep step) { afterEdit_ = std::move(step); }
    // Sets a barcode's bar metrics from its frame; what resizing hands the resize geometry.
    const ElementMutation& MetricsToFrame() const noexcept { return metricsToFrame_; }

    // Reading.
    ElementList Elements() const;
    ElementList Selection() const;
    // The selected elements that may be changed: not locked, not hidden, not the label fill.
    ElementList Eligible() const;
    ElementRef Element() const;
    // Something is selected and nothing selected is locked.
    bool Structural() const;
    // With a gesture preview, its elements; else the document's.
    ElementList VisibleElements() const;
    ElementRef VisibleElement() const;
    // The visible element with the id, looked up in the snapshot's index; null when there is none.
    ElementRef VisibleElement(std::string_view id) const;
    // The paint preview while its tab, document and selected elements are the ones shown (a tab
    // switch and back keeps it), else the gesture preview, else the document's scene; may be null.
    // Valid until the next change.
    const Tamsel::Scene* VisibleScene() const;
    // Document generation, "|", document id, "|", selection generation, "|", the selected ids sorted
    // and joined with "|": edits keep it, a new document, tab or selection changes it.
    std::string Context() const;
    std::optional<std::string> PrimaryId() const { return primary_; }

    // Selection.
    void Select(const std::optional<std::string>& id);
    void SelectSet(std::span<const std::string> ids, const std::optional<std::string>& primary = std::nullopt);
    // The click rule of the canvas and the layers list.
    void Choose(const std::optional<std::string>& id, bool additive, bool single);
    void SelectAll();
    void Prune();
    // Another session takes the engine (a tab switch) with those of the ids it holds selected; one notice.
    void Activate(std::shared_ptr<Tamsel::DocumentSession> document, std::span<const std::string> selection = {});
    void Notify();

    // Editing: each call one undo step (none when nothing changed).
    void Edit(const Mutation& mutation);
    void Commit(const Mutation& mutation);
    // A commit of the current document with these elements in place of its own.
    void CommitElements(Json elements);
    void History(bool redo);

    // New documents and elements.
    static Json Blank(double widthMM, double heightMM);
    void New(double widthMM, double heightMM);
    Json NewElement(std::string_view kind) const;
    void AddCentred(std::string_view kind);
    void ImportBytes(std::span<const unsigned char> bytes, const std::string& mediaType, const std::string& name,
        bool enlargeSmall, const std::optional<Core::MmPoint>& point = std::nullopt);

    // Operations on the selection.
    void EditSelected(const ElementMutation& mutation);
    void Property(const std::string& key, const std::optional<Json>& value,
        const std::optional<std::string>& kind = std::nullopt);
    void ToggleText(const std::string& key);
    void Duplicate();
    void Delete();
    void Group(bool ungroup);
    void Flag(const std::string& key, std::optional<bool> value = std::nullopt,
        const std::optional<std::string>& elementId = std::nullopt);
    void Stack(bool toFront);
    void Reorder(const std::string& draggedId, const std::optional<std::string>& beforeId);
    std::optional<Core::MmRect> Union(bool useVisibleBounds) const;
    // The union of the drawn boxes of `elements` (changed copies of elements of the current
    // document) as they would draw on its label, from a scene of them alone; none without ink.
    // Scene building fails as it fails.
    std::optional<Core::MmRect> InkUnion(std::span<const Json> elements) const;
    std::vector<AlignmentParticipant> AlignmentParticipants() const;
    void Align(AlignMode mode);
    void Distribute(bool horizontal);
    void Nudge(double dx, double dy);
    void Rotate(double angle, bool relative);
    void Scale(Json& element, const Core::MmRect& origin, double sx, double sy, double targetX, double targetY,
        bool round) const;

    // Gestures: previews from one snapshot, ended in one step or none.
    std::uint64_t BeginGesture();
    bool GestureRunning() const noexcept { return gesture_.has_value(); }
    bool PreviewEdit(std::uint64_t token, const Mutation& mutation);
    // A preview that changes only the elements `changes` accepts, each by `mutation`: the scene is
    // told which, so it validates and writes out nothing else again.
    bool PreviewElements(std::uint64_t token, const ElementTest& changes, const ElementMutation& mutation);
    bool PreviewMove(std::uint64_t token, double dx, double dy);
    bool PreviewRotation(std::uint64_t token, double delta, bool snap);
    bool PreviewGroupScale(std::uint64_t token, const Core::MmRect& origin, double x, double y, double width,
        double height);
    void EndGesture(std::uint64_t token);
    void CancelGesture(bool notify);

    // The paint preview of a colour choice.
    void BeginPaintPreview();
    void PreviewPaint(const Mutation& mutation);
    void EndPaintPreview(bool notify);

protected:
    const GetText& TextLookup() const noexcept { return getText_; }

private:
    // Builds and keeps the preview of the current gesture, with the change that made it when known.
    void ShowPreview(DocumentPtr preview, const Rendering::DocumentChange* change);
    // Forgets the preview and reports the failure being handled; false.
    bool PreviewFailed();
    // The gesture's snapshot to change: the last preview with its changes undone when nobody else
    // holds it, which saves copying and freeing the whole document at every pointer move.
    std::shared_ptr<Json> FreshPreview();
    // The selected elements a gesture changes.
    ElementTest EditableSelected() const;

    struct Gesture {
        DocumentPtr snapshot;
        std::string context;
        DocumentPtr preview;
        std::unique_ptr<Tamsel::Scene> scene;
        // The preview once more, to change again, and the positions of the elements it changed.
        std::shared_ptr<Json> reusable = {};
        std::vector<std::size_t> reusableChanged = {};
    };
    struct Paint {
        DocumentPtr base;
        std::weak_ptr<const Tamsel::DocumentSession> session;
        std::string context;
        std::unique_ptr<Tamsel::Scene> scene;
    };

    // The index of the session's current document, made once per snapshot.
    const ElementIndex& Current() const;
    const ElementIndex& Visible() const;
    ElementList Listed(const ElementIndex& index, const std::vector<std::size_t>& positions) const;
    std::vector<std::size_t> SelectedPositions(const ElementIndex& index) const;
    const Json& RequireCurrentDocument() const;
    const Json& Ziver() const;
    std::vector<std::string> EligibleIds() const;
    void EditIds(const std::vector<std::string>& ids, const ElementMutation& mutation);
    void ApplyOffsets(const std::vector<AlignmentParticipant>& units, const std::vector<Core::MmPoint>& offsets);
    std::string MergeKeyOfNudge(const std::vector<std::string>& ids) const;
    bool GestureIsCurrent(std::uint64_t token) const;
    bool PaintIsCurrent() const;
    // The selection set to those of the ids the document holds, without a notice.
    void Reselect(std::span<const std::string> ids, const std::optional<std::string>& primary);

    std::shared_ptr<Tamsel::DocumentSession> document_;
    GetText getText_;
    ElementMutation metricsToFrame_;
    BudgetFactory createRasterBudget_;
    AfterEditStep afterEdit_;

    std::set<std::string> selection_;
    std::optional<std::string> primary_;
    std::uint64_t selectionVersion_ = 0;
    bool rotateTool_ = false;

    std::uint64_t gestureToken_ = 0;
    std::optional<Gesture> gesture_;
    std::optional<Paint> paint_;

    // The last context and what it was made from.
    struct ContextCache {
        const Tamsel::DocumentSession* Session = nullptr;
        std::uint64_t Generation = 0;
        std::string DocumentId;
        std::uint64_t SelectionVersion = 0;
        std::size_t Selected = 0;
        std::string Text;
        // Text without the selection generation, which Activate raises: what a paint preview
        // belongs to.
        std::string PaintText;
    };
    const ContextCache& Contexts() const;
    mutable std::optional<ContextCache> contextCache_;
    mutable std::shared_ptr<const ElementIndex> currentIndex_;
    // The index of the session the last Activate left, set aside for going back to it.
    mutable std::shared_ptr<const ElementIndex> leftIndex_;
    mutable std::shared_ptr<const ElementIndex> previewIndex_;
};

}
