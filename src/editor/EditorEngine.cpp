// The engine's state, its reads, the selection, the edit path and undo and redo.
#include "editor/EditorEngine.h"

#include "core/document/AuthoringValues.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Orvane::Editor {

using Core::Json;

namespace {

bool IsSet(const Json& element, std::string_view key)
{
    return Core::AuthoringValues::Flag(element, key, false);
}

// The element's groupID when it has a non-empty one.
std::optional<std::string> GroupOf(const Json& element)
{
    // A missing, null or empty groupID all give nullopt, so callers have one test for "in no
    // group".
    const auto found = element.find("groupID");
    if (found == element.end() || found->is_null()) {
        return std::nullopt;
    }
    std::string group = Core::ValueRules::S(element, "groupID");
    return group.empty() ? std::nullopt : std::optional(std::move(group));
}

}

EditorEngine::EditorEngine(std::shared_ptr<Tamsel::DocumentSession> document, GetText getText,
    ElementMutation metricsToFrame, BudgetFactory createRasterBudget)
    : document_(std::move(document)),
      getText_(std::move(getText)),
      metricsToFrame_(std::move(metricsToFrame)),
      createRasterBudget_(std::move(createRasterBudget))
{
    // The members are tested, not the parameters, which have already been moved from.
    if (!document_) {
        throw std::invalid_argument("document");
    }
    if (!getText_) {
        throw std::invalid_argument("getText");
    }
    if (!metricsToFrame_) {
        throw std::invalid_argument("metricsToFrame");
    }
    if (!createRasterBudget_) {
        throw std::invalid_argument("createRasterBudget");
    }
}

EditorEngine::~EditorEngine() = default;

// The index is cached by the identity of the snapshot, not its content: a new snapshot pointer
// means a new index. The returned reference ends when the index is replaced, so don't hold it
// across an edit or a tab switch.
const ElementIndex& EditorEngine::Current() const
{
    const DocumentPtr& document = document_->CurrentShared();
    if (!currentIndex_ || currentIndex_->Document() != document) {
        currentIndex_ = std::make_shared<const ElementIndex>(document);
    }
    return *currentIndex_;
}

const ElementIndex& EditorEngine::Visible() const
{
    // Without a preview the current index serves, so previewIndex_ is made only once a gesture has
    // something to show.
    if (!gesture_ || !gesture_->preview) {
        return Current();
    }
    if (!previewIndex_ || previewIndex_->Document() != gesture_->preview) {
        previewIndex_ = std::make_shared<const ElementIndex>(gesture_->preview);
    }
    return *previewIndex_;
}

const Json& EditorEngine::RequireCurrentDocument() const
{
    const DocumentPtr& document = document_->CurrentShared();
    if (!document) {
        throw Tamsel::TamselError("NO_DOCUMENT", "");
    }
    return *document;
}

const Json& EditorEngine::Ziver() const
{
    const Json& document = RequireCurrentDocument();
    const auto ziver = document.find("ziver");
    if (ziver == document.end() || !ziver->is_object()) {
        throw Tamsel::TamselError("INVALID_DOCUMENT", "ziver");
    }
    return *ziver;
}

std::vector<std::size_t> EditorEngine::SelectedPositions(const ElementIndex& index) const
{
    std::vector<std::size_t> positions;
    // Leaves before RequireIds, so an empty selection asks nothing of the document's ids.
    if (selection_.empty()) {
        return positions;
    }
    index.RequireIds();
    positions.reserve(selection_.size());
    for (const std::string& id : selection_) {
        // Ids whose elements have vanished are skipped; the selection itself stays as it is until
        // Prune.
        if (const auto position = index.Position(id)) {
            positions.push_back(*position);
        }
    }
    // The set is ordered by id, but callers rely on document order. With "a" at position 4 and "b"
    // at 1 the loop gives 4, 1 and the sort 1, 4; back() is then the last selected element in the
    // document.
    std::sort(positions.begin(), positions.end());
    return positions;
}

// The positions must come from this same index, as they are used without a range check. The list
// gets the snapshot along with the pointers into it.
ElementList EditorEngine::Listed(const ElementIndex& index, const std::vector<std::size_t>& positions) const
{
    std::vector<const Json*> elements;
    elements.reserve(positions.size());
    for (const std::size_t position : positions) {
        elements.push_back(index.Elements()[position]);
    }
    return ElementList(index.Document(), std::move(elements));
}

ElementList EditorEngine::Elements() const
{
    const ElementIndex& index = Current();
    return ElementList(index.Document(), index.Elements());
}

ElementList EditorEngine::Selection() const
{
    const ElementIndex& index = Current();
    return Listed(index, SelectedPositions(index));
}

ElementList EditorEngine::Eligible() const
{
    const ElementIndex& index = Current();
    std::vector<std::size_t> positions = SelectedPositions(index);
    std::erase_if(positions,
        [&](std::size_t position) { return !Core::AuthoringValues::Editable(*index.Elements()[position]); });
    return Listed(index, positions);
}

std::vector<std::string> EditorEngine::EligibleIds() const
{
    return Eligible().Ids();
}

ElementRef EditorEngine::Element() const
{
    const ElementIndex& index = Current();
    // The primary id may have outlived its element, so it is looked up again at each call.
    const auto position = primary_ ? index.Position(*primary_) : std::nullopt;
    if (!position) {
        return nullptr;
    }
    return ElementRef(index.Document(), index.Elements()[*position]);
}

bool EditorEngine::Structural() const
{
    const ElementList selected = Selection();
    return !selected.empty()
        && std::none_of(selected.begin(), selected.end(), [](const Json& element) { return IsSet(element, "locked"); });
}

ElementList EditorEngine::VisibleElements() const
{
    const ElementIndex& index = Visible();
    return ElementList(index.Document(), index.Elements());
}

ElementRef EditorEngine::VisibleElement() const
{
    return primary_ ? VisibleElement(*primary_) : nullptr;
}

ElementRef EditorEngine::VisibleElement(std::string_view id) const
{
    const ElementIndex& index = Visible();
    const auto position = index.Position(id);
    if (!position) {
        return nullptr;
    }
    return ElementRef(index.Document(), index.Elements()[*position]);
}

const Tamsel::Scene* EditorEngine::VisibleScene() const
{
    // A preview that has no scene yet falls through to the next source.
    if (PaintIsCurrent() && paint_->scene) {
        return paint_->scene.get();
    }
    if (gesture_ && gesture_->scene) {
        return gesture_->scene.get();
    }
    return document_->LabelScene();
}

std::string EditorEngine::Context() const
{
    return Contexts().Text;
}

const EditorEngine::ContextCache& EditorEngine::Contexts() const
{
    // Asked several times a frame: the sorted ids are made again only when something they come from changed.
    const std::uint64_t generation = document_->LoadGeneration();
    std::string documentId = document_->DocumentID().value_or("");
    // The size is compared as well because Prune takes ids out without raising selectionVersion_.
    // Prune only removes, so a changed selection there always shows as a smaller size.
    if (contextCache_ && contextCache_->Session == document_.get() && contextCache_->Generation == generation
        && contextCache_->SelectionVersion == selectionVersion_ && contextCache_->Selected == selection_.size()
        && contextCache_->DocumentId == documentId) {
        return *contextCache_;
    }
    const std::string loaded = std::to_string(generation) + '|' + documentId + '|';
    std::vector<std::string_view> ids(selection_.begin(), selection_.end());
    // The set's own order is by bytes; the context has its own comparison, so the ids are sorted
    // again. The views point into selection_ and copy no text.
    std::sort(ids.begin(), ids.end(),
        [](std::string_view a, std::string_view b) { return Core::Utf16::CompareOrdinal(a, b) < 0; });
    std::string selected;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) {
            selected += '|';
        }
        selected += ids[i];
    }
    // Setting the selection again, even to the same elements, is another context.
    std::string context = loaded + std::to_string(selectionVersion_) + '|' + selected;
    // For generation 3, document "D", selection version 7 and the ids "a" and "b", Text is
    // "3|D|7|a|b" and PaintText is "3|D|a|b".
    contextCache_ = ContextCache {document_.get(), generation, std::move(documentId), selectionVersion_,
        selection_.size(), std::move(context), loaded + selected};
    return *contextCache_;
}

void EditorEngine::Select(const std::optional<std::string>& id)
{
    if (!id) {
        SelectSet({});
        return;
    }
    const std::string ids[] = {*id};
    SelectSet(ids, id);
}

// The running gesture ends first, without a notice of its own, so listeners hear once, after the
// selection is complete.
void EditorEngine::SelectSet(std::span<const std::string> ids, const std::optional<std::string>& primary)
{
    CancelGesture(false);
    Reselect(ids, primary);
    Changed.Raise();
}

void EditorEngine::Reselect(std::span<const std::string> ids, const std::optional<std::string>& primary)
{
    ++selectionVersion_;
    const ElementIndex& index = Current();
    selection_.clear();
    // Unknown ids are dropped and duplicates fall together in the set.
    for (const std::string& id : ids) {
        if (index.Contains(id)) {
            selection_.insert(id);
        }
    }
    primary_.reset();
    // The primary is always one of the selected: the wanted one if it was accepted, else the last
    // selected in document order, or none when nothing is selected.
    if (primary && selection_.contains(*primary)) {
        primary_ = primary;
    } else if (const std::vector<std::size_t> positions = SelectedPositions(index); !positions.empty()) {
        primary_ = Core::ValueRules::S(*index.Elements()[positions.back()], "id");
    }
}

void EditorEngine::Choose(const std::optional<std::string>& id, bool additive, bool single)
{
    if (!id) {
        if (!additive) {
            SelectSet({});
        }
        return;
    }
    const ElementIndex& index = Current();
    // An unknown id changes nothing and leaves a running gesture alone.
    const auto position = index.Position(*id);
    if (!position) {
        return;
    }
    std::set<std::string> chosen = selection_;
    if (additive) {
        // erase returns 0 when the id was not selected, and then it is added: a toggle of this one
        // element, never of its group. If it was taken out, the id handed on as primary is not in
        // the set and Reselect falls back to the last selected element.
        if (!chosen.erase(*id)) {
            chosen.insert(*id);
        }
    } else if (!chosen.contains(*id)) {
        chosen.clear();
        const std::optional<std::string> group = GroupOf(*index.Elements()[*position]);
        if (single || !group) {
            chosen.insert(*id);
        } else {
            // The whole group is taken, less its hidden members.
            for (const Json* element : index.Elements()) {
                if (GroupOf(*element) == group && !IsSet(*element, "hidden")) {
                    chosen.insert(Core::ValueRules::S(*element, "id"));
                }
            }
        }
    }
    const std::vector<std::string> ids(chosen.begin(), chosen.end());
    SelectSet(ids, id);
}

// Locked elements are included. No primary is named, so the last element that is not hidden
// becomes it.
void EditorEngine::SelectAll()
{
    std::vector<std::string> ids;
    for (const Json& element : Elements()) {
        if (!IsSet(element, "hidden")) {
            ids.push_back(Core::ValueRules::S(element, "id"));
        }
    }
    SelectSet(ids);
}

// Raises neither selectionVersion_ nor Changed, so the caller gives the notice. With "a" at
// position 0 and "b" at 2 selected and "b" primary, deleting "b" leaves "a" selected and primary.
void EditorEngine::Prune()
{
    const ElementIndex& index = Current();
    std::erase_if(selection_, [&](const std::string& id) { return !index.Contains(id); });
    if (primary_ && selection_.contains(*primary_)) {
        return;
    }
    primary_.reset();
    if (const std::vector<std::size_t> positions = SelectedPositions(index); !positions.empty()) {
        primary_ = Core::ValueRules::S(*index.Elements()[positions.back()], "id");
    }
}

void EditorEngine::Activate(std::shared_ptr<Tamsel::DocumentSession> document, std::span<const std::string> selection)
{
    if (!document) {
        throw std::invalid_argument("document");
    }
    // Must come before document_ is replaced, as the gesture belongs to the session being left.
    CancelGesture(false);
    document_ = std::move(document);
    // Back and forth between two tabs, each finds the index of its snapshot again.
    std::swap(currentIndex_, leftIndex_);
    Reselect(selection, std::nullopt);
    Changed.Raise();
}

void EditorEngine::Notify()
{
    Changed.Raise();
}

// Prune follows the commit because the mutation may have removed selected elements, and the notice
// comes last so that listeners see the pruned selection.
void EditorEngine::Edit(const Mutation& mutation)
{
    CancelGesture(false);
    Commit(mutation);
    Prune();
    Changed.Raise();
}

// Neither prunes nor notifies; a direct caller does both, as Edit does.
void EditorEngine::Commit(const Mutation& mutation)
{
    // Held by value, so the old snapshot lives on while the session moves to the new one.
    const DocumentPtr before = document_->CurrentShared();
    if (!afterEdit_ || !before) {
        document_->Edit(mutation);
        return;
    }
    // The document before is the shared snapshot itself: it never changes, so it needs no copy.
    document_->Edit([&](Json& next) {
        // The after-edit step comes second, so it sees what the mutation made and its own changes
        // fall into the same undo step.
        mutation(next);
        afterEdit_(next, *before);
    });
}

void EditorEngine::CommitElements(Json elements)
{
    const DocumentPtr before = document_->CurrentShared();
    if (!afterEdit_ || !before) {
        document_->EditElements(std::move(elements), nullptr);
        return;
    }
    // Here the after-edit step goes along as a callback, since the elements are replaced by the
    // session and not by a mutation.
    document_->EditElements(std::move(elements), [&](Json& next) { afterEdit_(next, *before); });
}

void EditorEngine::History(bool redo)
{
    CancelGesture(false);
    if (redo) {
        document_->Redo();
    } else {
        document_->Undo();
    }
    // Undo can take away selected elements. Their ids are dropped here, so a later redo brings
    // back the elements but not their selection.
    Prune();
    Changed.Raise();
}

}
