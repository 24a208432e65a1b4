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
using Orvane::Core::SharedPictureDocument;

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

// Encodes the barcode element of `next` as shown when its encoding keys differ from those of the
// current document's element of its id.
void CheckChangedBarcode(SceneSource& scenes, const Json& next, const Json& element, const ElementsById& earlierElements)
{
    if (!IsBarcode(element) || !element.contains("id")) {
        return;
    }
    const Json* earlier = earlierElements.Find(element["id"]);
    if (earlier && BarcodeChanged(*earlier, element)) {
        scenes.CheckBarcode(DocumentFields::Templated(next, element) ? EditableDocument::Shown(next, element) : element);
    }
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
        CheckChangedBarcode(*scenes_, next, element, earlierElements);
    }
}

void EditableDocument::CheckChangedBarcodes(const Json& next, const ElementChanges& changes) const
{
    // Every other element is the one at its place, which it equals.
    const Json& elements = next.at("elements");
    const ElementsById earlierElements(*current_);
    for (const std::size_t position : changes.Changed) {
        CheckChangedBarcode(*scenes_, next, elements[position], earlierElements);
    }
}

void EditableDocument::Edit(const Mutator& mutator, const std::optional<std::string>& mergeKey)
{
    EditFrom(RequireDocument(), mutator, mergeKey);
}

void EditableDocument::EditElements(Json elements, const Mutator& mutator, const std::optional<std::string>& mergeKey)
{
    const Json& current = RequireDocument();
    Json working = Json::object();
    // Members are kept in a vector that copies them as it grows, the elements too.
    working.get_ref<Json::object_t&>().reserve(current.size() + 1);
    for (const auto& [key, value] : current.items()) {
        if (key == "elements") {
            working[key] = std::move(elements);
        } else {
            working[key] = value;
        }
    }
    if (!working.contains("elements")) {
        working["elements"] = std::move(elements);
    }
    EditFrom(std::move(working), mutator, mergeKey);
}

void EditableDocument::EditFrom(Json working, const Mutator& mutator, const std::optional<std::string>& mergeKey)
{
    const Json& current = RequireDocument();
    // A mutator changes the working copy only while it runs; once shared, the copy never changes.
    auto changed = std::make_shared<Json>(std::move(working));
    if (mutator) {
        mutator(*changed);
    }
    DocumentFields::PreserveMarkPlacement(current, *changed);
    DocumentPtr next = std::move(changed);
    // An edit mostly changes a few elements: the checks and the scene look at those alone.
    std::optional<ElementChanges> changes = ElementChanges::Between(current_, *next);
    if (changes) {
        CheckChangedBarcodes(*next, *changes);
        changes->BaseScene = scene_.get();
    } else {
        CheckChangedBarcodes(*next);
    }
    auto scene = BuildScene(next, changes ? &*changes : nullptr);
    // An element that only shows a changed variable's value is itself the same.
    const bool unchanged = changes ? !changes->VariablesChanged && std::ranges::all_of(changes->Changed,
                                         [&](std::size_t position) {
                                             return JsonEqual(current.at("elements")[position], next->at("elements")[position]);
                                         })
                                   : JsonEqual(*next, current);
    if (unchanged) {
        return;
    }

    const std::int64_t now = clock_->Milliseconds();
    const bool merges = mergeKey && lastMergeKey_ == mergeKey && now - lastEditTime_ <= MergeWindowMs
        && lastEdited_ == currentIdentity_ && !undo_.Empty();
    const auto dropsBefore = undo_.ForcedDrops();
    // The current document is replaced below, so it goes into the history without a copy.
    std::optional<Snapshot> entry;
    std::optional<std::int64_t> bytes = currentBytes_;
    if (!merges) {
        entry = CurrentSnapshot();
        bytes = entry->bytes;
    }
    // The next entry's charge follows from this one's without measuring the whole label again.
    if (bytes && changes) {
        bytes = SharedPictureDocument::HistoryBytesChanged(*bytes, current.at("elements"), next->at("elements"), changes->Changed);
        if (changes->VariablesChanged) {
            bytes = SharedPictureDocument::HistoryBytesMemberChanged(*bytes, current.at("variables"), next->at("variables"));
        }
    } else {
        bytes.reset();
    }
    if (entry) {
        undo_.Push(std::move(*entry));
    }

    const std::uint64_t identity = nextIdentity_++;
    lastMergeKey_ = mergeKey;
    lastEditTime_ = now;
    lastEdited_ = identity;
    MakeCurrent(std::move(next), identity, std::move(scene));
    currentBytes_ = bytes;
    if (changes) {
        stepChanges_ = std::move(changes->Changed);
    }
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
