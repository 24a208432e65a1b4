// Editing the session's document: the checks of an edit, merging rapid edits into one undo step,
// and the element as shown.
#include "documents/editing/EditableDocument.h"

#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <string_view>
#include <unordered_map>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::DocumentValues;
using Orvane::Core::Json;
using Orvane::Core::JsonEqual;

namespace {

// A change of any of these keys needs the barcode encoded again.
constexpr std::array<const char*, 8> BarcodeKeys = {"kind", "barcodeValue", "barcodeBarWidthMM", "barcodeBarHeightMM",
    "barcodeFitMM", "barcodeSpacing", "barcodeBottomOffsetMM", "barcodeUseCustomSize"};

bool IsBarcode(const Json& element)
{
    const auto kind = element.find("kind");
    if (kind == element.end() || !kind->is_string()) {
        return false;
    }
    const auto& text = kind->get_ref<const std::string&>();
    return std::find(DocumentValues::BarcodeKinds.begin(), DocumentValues::BarcodeKinds.end(), text)
        != DocumentValues::BarcodeKinds.end();
}

const Json* ElementWithId(const Json& document, const Json& id)
{
    const auto elements = document.find("elements");
    if (elements == document.end() || !elements->is_array()) {
        return nullptr;
    }
    for (const Json& element : *elements) {
        const auto found = element.find("id");
        if (found != element.end() && *found == id) {
            return &element;
        }
    }
    return nullptr;
}

// The elements of a document found by "id" as ElementWithId finds them (the first with an equal
// id), without a walk through all elements for each lookup. Ids are texts in practice; any other
// id is looked up by that walk.
class ElementsById {
public:
    explicit ElementsById(const Json& document)
        : document_(document)
    {
        const auto elements = document.find("elements");
        if (elements == document.end() || !elements->is_array()) {
            return;
        }
        for (const Json& element : *elements) {
            const auto id = element.find("id");
            if (id != element.end() && id->is_string()) {
                byText_.try_emplace(id->get_ref<const std::string&>(), &element);
            }
        }
    }

    const Json* Find(const Json& id) const
    {
        if (!id.is_string()) {
            return ElementWithId(document_, id);
        }
        const auto found = byText_.find(id.get_ref<const std::string&>());
        return found == byText_.end() ? nullptr : found->second;
    }

private:
    const Json& document_;
    std::unordered_map<std::string_view, const Json*> byText_;
};

bool BarcodeChanged(const Json& earlier, const Json& changed)
{
    return std::any_of(BarcodeKeys.begin(), BarcodeKeys.end(), [&](const char* key) {
        const auto before = earlier.find(key);
        const auto after = changed.find(key);
        if ((before == earlier.end()) != (after == changed.end())) {
            return true;
        }
        return before != earlier.end() && !JsonEqual(*before, *after);
    });
}

// Whether the documents hold equal members besides "elements", which in both is an array of as many
// items.
bool SameBesideElements(const Json& current, const Json& next)
{
    const auto elements = current.find("elements");
    const auto nextElements = next.find("elements");
    if (elements == current.end() || nextElements == next.end() || !elements->is_array() || !nextElements->is_array()
        || elements->size() != nextElements->size() || current.size() != next.size()) {
        return false;
    }
    for (auto member = current.begin(); member != current.end(); ++member) {
        if (member.key() == "elements") {
            continue;
        }
        const auto other = next.find(member.key());
        if (other == next.end() || !JsonEqual(member.value(), *other)) {
            return false;
        }
    }
    return true;
}

bool SameItems(const Json& elements, const Json& nextElements, const std::vector<std::size_t>& positions)
{
    return std::all_of(positions.begin(), positions.end(),
        [&](std::size_t position) { return JsonEqual(elements[position], nextElements[position]); });
}

// The local wall-clock time now, to the second.
DocumentFields::Time LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const auto day = std::chrono::local_days(std::chrono::year(local.tm_year + 1900)
        / std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)) / static_cast<unsigned>(local.tm_mday));
    return day + std::chrono::hours(local.tm_hour) + std::chrono::minutes(local.tm_min)
        + std::chrono::seconds(local.tm_sec);
}

}

Json EditableDocument::Shown(const Json& document, const Json& element)
{
    const auto resolved = DocumentFields::Resolve(std::make_shared<const Json>(document), LocalNow());
    const Json* shown = element.contains("id") ? ElementWithId(*resolved, element["id"]) : nullptr;
    if (!shown) {
        throw InvalidOperationError("The element is not in the document");
    }
    return *shown;
}

void EditableDocument::CheckChangedBarcodes(const Json& next) const
{
    const auto elements = next.find("elements");
    if (elements == next.end() || !elements->is_array()) {
        return;
    }
    const ElementsById earlierElements(*current_);
    for (const Json& element : *elements) {
        if (IsBarcode(element) && element.contains("id")) {
            CheckBarcodeChange(next, element, earlierElements.Find(element["id"]));
        }
    }
}

void EditableDocument::CheckChangedBarcodes(const Json& next, const std::vector<std::size_t>& positions) const
{
    const Json& elements = next.at("elements");
    for (const std::size_t position : positions) {
        const Json& element = elements[position];
        if (IsBarcode(element) && element.contains("id")) {
            CheckBarcodeChange(next, element, ElementWithId(*current_, element["id"]));
        }
    }
}

void EditableDocument::CheckBarcodeChange(const Json& next, const Json& element, const Json* earlier) const
{
    if (!earlier || !BarcodeChanged(*earlier, element)) {
        return;
    }
    scenes_->CheckBarcode(DocumentFields::Templated(next, element) ? Shown(next, element) : element);
}

void EditableDocument::Edit(
    const Mutator& mutator, const std::optional<std::string>& mergeKey, const std::vector<std::size_t>* touched)
{
    const Json& current = RequireDocument();
    // A mutator changes the working copy only while it runs; once shared, the copy never changes.
    auto changed = std::make_shared<Json>(current);
    mutator(*changed);
    DocumentFields::PreserveMarkPlacement(current, *changed);
    DocumentPtr next = std::move(changed);
    // The items the edit touched are all that can differ while every other member stays.
    const bool touchedOnly = touched != nullptr && SameBesideElements(current, *next)
        && (touched->empty() || touched->back() < current.at("elements").size());
    std::unique_ptr<DocumentScene> scene;
    if (touchedOnly) {
        CheckChangedBarcodes(*next, *touched);
        scene = BuildChangedScene(next, *touched);
        if (SameItems(current.at("elements"), next->at("elements"), *touched)) {
            return;
        }
    } else {
        CheckChangedBarcodes(*next);
        scene = BuildScene(next);
        if (JsonEqual(*next, current)) {
            return;
        }
    }

    const std::int64_t now = clock_->Milliseconds();
    const bool merges = mergeKey && lastMergeKey_ == mergeKey && now - lastEditTime_ <= MergeWindowMs
        && lastEdited_ == currentIdentity_ && !undo_.Empty();
    const auto dropsBefore = undo_.ForcedDrops();
    if (!merges) {
        // The current document is replaced below, so it goes into the history without a copy.
        PushCurrent(undo_);
    }

    const std::uint64_t identity = nextIdentity_++;
    lastMergeKey_ = mergeKey;
    lastEditTime_ = now;
    lastEdited_ = identity;
    MakeCurrent(std::move(next), identity, std::move(scene));
    redo_.Clear();
    dirty_ = true;
    ++version_;
    if (undo_.ForcedDrops() != dropsBefore) {
        NotifyHistoryShortened(undo_.Count());
    }
}

bool EditableDocument::PushUndo(Snapshot snapshot)
{
    const auto dropsBefore = undo_.ForcedDrops();
    undo_.Push(std::move(snapshot));
    return undo_.ForcedDrops() != dropsBefore;
}

}
