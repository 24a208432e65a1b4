// The sources of a composition: adding, dropping, removing and publishing them, and importing
// whole compositions. The bookkeeping around the value is done after its edit has succeeded.
#include "sheet/Composition.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "core/text/Utf16.h"
#include "sheet/CompositionReads.h"
#include "sheet/FormatNumbers.h"

#include <algorithm>
#include <unordered_set>

namespace Orvane::SheetComposition {

namespace {

using CompositionReads::NonNull;
using Core::Json;
using Core::ValueRules;

// Changes the source list inside the composition JSON and keeps the copy counts, selection and
// origins in step with it. The public methods validate or narrow their input, pass a lambda that
// alters the value to Edit, then adjust the bookkeeping and raise the change. Adding, dropping and
// removing work on sources by id, publishing appends a batch with copy counts, and importing
// merges pages, sources and hidden ids of other compositions. The helpers above them tolerate
// missing or null members, so the lambdas need few checks of their own.
std::string KindOf(const std::optional<std::string>& category)
{
    // An empty optional equals neither text, so a source without a category gets the label kind at
    // the end.
    if (category == "pdf") {
        return "PDF";
    }
    if (category == "raster") {
        return "Изображение";
    }
    return "Этикетка";
}

// The label size the document declares; a document without one fails in the number reader.
std::pair<Json, Json> LabelSize(const Json& document)
{
    const Json* ziver = NonNull(document, "ziver");
    // Without the member this binds to a null JSON value, which lives until the function returns;
    // the number reader then reports the missing size.
    const Json& sizes = ziver != nullptr ? *ziver : Json();
    return {LengthNumber(ValueRules::N(sizes, "widthMM")), LengthNumber(ValueRules::N(sizes, "heightMM"))};
}

// The key is written even without a text. NonNull treats the null like a missing member, so
// validation accepts it for the optional members.
Json OrNull(const std::optional<std::string>& text)
{
    return text ? Json(*text) : Json(nullptr);
}

// Gives an empty text instead of failing when the id is missing or no text.
std::string IdOf(const Json& node)
{
    const Json* id = NonNull(node, "id");
    return id != nullptr && id->is_string() ? id->get<std::string>() : std::string();
}

Json& Imported(Json& value)
{
    // The operator creates a missing key with a null value, so the test below covers both an
    // absent and a null list.
    Json& imported = value["imported"];
    if (imported.is_null()) {
        imported = Json::array();
    }
    return imported;
}

// The key chooses what is gathered over all pages: "id" for the placements themselves,
// "sourceDocumentID" for the sources they were made from.
std::unordered_set<std::string> PlacementIds(const Json& value, const char* key)
{
    std::unordered_set<std::string> ids;
    for (const Json& page : value.at("sheets")) {
        for (const Json& placement : CompositionReads::At(page, "placements")) {
            if (const Json* id = NonNull(placement, key); id != nullptr && id->is_string()) {
                ids.insert(id->get<std::string>());
            }
        }
    }
    return ids;
}

// Removes the sources with the given ids; a removed "selectedSourceID" passes to the first source left.
void RemoveFrom(Json& value, const std::set<std::string>& ids)
{
    Json& imported = Imported(value);
    Json kept = Json::array();
    for (Json& source : imported) {
        // The id is read before the source is moved away. Sources that stay keep their order.
        if (!ids.contains(IdOf(source))) {
            kept.push_back(std::move(source));
        }
    }
    imported = std::move(kept);
    // Read after the list has been replaced, so the fallback is taken from the remaining sources;
    // with none left the selection becomes null.
    const Json* selected = NonNull(value, "selectedSourceID");
    if (selected != nullptr && selected->is_string() && ids.contains(selected->get<std::string>())) {
        value["selectedSourceID"] = imported.empty() ? Json(nullptr) : Json(IdOf(imported.front()));
    }
}

// The set iterates in byte order, which can differ from UTF-16 order: U+FF5E precedes U+1F600 in
// UTF-8 bytes but follows it in UTF-16 units. Hence the second sort.
Json SortedArray(const std::set<std::string>& texts)
{
    std::vector<std::string> sorted(texts.begin(), texts.end());
    std::sort(sorted.begin(), sorted.end(),
        [](const std::string& a, const std::string& b) { return Core::Utf16::CompareOrdinal(a, b) < 0; });
    return Json(sorted);
}

// Entries that are no text are left out, and a missing list gives an empty set.
std::set<std::string> HiddenStrings(const Json& value)
{
    std::set<std::string> hidden;
    const Json* list = NonNull(value, "hiddenSourceIDs");
    if (list != nullptr && list->is_array()) {
        for (const Json& entry : *list) {
            if (entry.is_string()) {
                hidden.insert(entry.get<std::string>());
            }
        }
    }
    return hidden;
}

}

void Composition::AddSource(const Json& document, const std::string& name, const std::optional<std::string>& path,
    const std::optional<std::string>& category, const std::optional<std::string>& originKey,
    const std::optional<std::string>& id)
{
    // Runs first, so a document that fails leaves both the value and the bookkeeping as they were.
    validator_(document);
    const std::string sourceId = id.value_or(Core::GuidText::New());
    const auto [width, height] = LabelSize(document);
    Json source {
        {"id", sourceId},
        {"name", name},
        {"kind", KindOf(category)},
        {"document", document},
        {"previewPNGBase64", ""},
        {"sourceCategory", OrNull(category)},
        {"sourceWidthMM", width},
        {"sourceHeightMM", height},
        {"sourceFilePath", OrNull(path)},
    };
    const std::string documentId = IdOf(document);
    Edit([&](Json& value, std::vector<std::string>&) {
        Json& imported = Imported(value);
        // New sources go to the front, whereas PublishSources appends.
        imported.insert(imported.begin(), source);
        // The key is tested before the operator is used, since the operator would otherwise create
        // an empty member.
        if (Json* hidden = value.contains("hiddenSourceIDs") ? &value["hiddenSourceIDs"] : nullptr;
            hidden && hidden->is_array()) {
            Json kept = Json::array();
            for (Json& entry : *hidden) {
                // An entry can match the new source by its own id or by the id inside its
                // document; either one would keep it hidden. An empty document id is not compared.
                const bool unhidden
                    = entry.is_string() && (entry == sourceId || (!documentId.empty() && entry == documentId));
                if (!unhidden) {
                    kept.push_back(std::move(entry));
                }
            }
            *hidden = std::move(kept);
        }
    });
    currentSource_ = sourceId;
    selectedSources_ = {sourceId};
    copies_[sourceId] = 1;
    if (originKey) {
        // Links the origin to its newest source and lifts an earlier dismissal, which
        // RemoveSources records.
        origins_[*originKey] = sourceId;
        dismissedOrigins_.erase(*originKey);
    }
    RaiseChanged();
}

// Removes only those of the given sources that no placement refers to. Unlike RemoveSources, it
// neither hides the ids nor dismisses their origins.
void Composition::DropUnplacedSources(const std::vector<std::string>& ids)
{
    const std::unordered_set<std::string> placed = PlacementIds(value_, "sourceDocumentID");
    std::set<std::string> candidates;
    for (const std::string& id : ids) {
        if (!placed.contains(id)) {
            candidates.insert(id);
        }
    }
    const auto sources = CurrentSources();
    // Ids that name no present source cause no edit and no change notice.
    if (std::none_of(
            sources.begin(), sources.end(), [&](const Json* source) { return candidates.contains(IdOf(*source)); })) {
        return;
    }
    Edit([&](Json& value, std::vector<std::string>&) { RemoveFrom(value, candidates); });
    for (const std::string& id : candidates) {
        copies_.erase(id);
        selectedSources_.erase(id);
    }
    // The current source is repaired only if it was among the dropped ones.
    if (currentSource_ && candidates.contains(*currentSource_)) {
        FixCurrentSource();
    }
    RaiseChanged();
}

void Composition::RemoveSources(const std::vector<std::string>& ids, const std::vector<std::string>& furtherHidden)
{
    // The set folds repeated ids, so each is handled once.
    const std::set<std::string> removed(ids.begin(), ids.end());
    if (removed.empty()) {
        return;
    }
    Edit([&](Json& value, std::vector<std::string>&) {
        std::set<std::string> hidden = HiddenStrings(value);
        hidden.insert(removed.begin(), removed.end());
        // These ids are hidden as well, but no source is removed for them.
        hidden.insert(furtherHidden.begin(), furtherHidden.end());
        // Placements made from these sources stay: each carries its own copy of the document.
        RemoveFrom(value, removed);
        value["hiddenSourceIDs"] = SortedArray(hidden);
    });
    // The origin keeps its entry in the map and is only marked as dismissed, until AddSource is
    // called with that key again.
    for (const auto& [origin, sourceId] : origins_) {
        if (removed.contains(sourceId)) {
            dismissedOrigins_.insert(origin);
        }
    }
    for (const std::string& id : removed) {
        copies_.erase(id);
        selectedSources_.erase(id);
    }
    if (currentSource_ && removed.contains(*currentSource_)) {
        FixCurrentSource();
    }
    RaiseChanged();
}

void Composition::PublishSources(const std::vector<PublishedSource>& items)
{
    // The whole batch is checked before the edit begins, so a bad last item does not leave the
    // earlier ones published.
    for (const PublishedSource& item : items) {
        validator_(item.document);
        if (item.count < 1 || item.count > MaxCopies) {
            throw Tamsel::InvalidDataError("Неверное количество");
        }
    }
    std::vector<std::pair<std::string, std::int64_t>> published;
    Edit([&](Json& value, std::vector<std::string>&) {
        // Starts the list afresh each time the lambda runs, so it holds only the ids that run
        // created.
        published.clear();
        Json& imported = Imported(value);
        for (const PublishedSource& item : items) {
            const auto [width, height] = LabelSize(item.document);
            const std::string id = Core::GuidText::New();
            imported.push_back(Json {
                {"id", id},
                {"name", item.name},
                {"kind", "Этикетка"},
                {"document", item.document},
                {"previewPNGBase64", ""},
                {"sourceCategory", "native"},
                {"sourceWidthMM", width},
                {"sourceHeightMM", height},
            });
            published.emplace_back(id, item.count);
        }
    });
    // The counts are kept beside the composition, under the new ids; the JSON source has no member
    // for them.
    for (const auto& [id, count] : published) {
        copies_[id] = count;
    }
    RaiseChanged();
}

// Takes over pages, sources and hidden ids. The "selectedSourceID" and "panelOrder" of the
// incoming compositions are not copied.
void Composition::Import(const std::vector<Json>& compositions)
{
    // All are validated before the first is merged, so the lambda can rely on their shape.
    for (const Json& composition : compositions) {
        CompositionSchema::Validate(composition, validator_);
    }
    Edit([&](Json& value, std::vector<std::string>& pageIds) {
        Json& sheets = value.at("sheets");
        // A pristine starter page is replaced rather than kept.
        if (sheets.size() == 1 && CompositionReads::At(sheets[0], "placements").empty()
            && CompositionReads::At(sheets[0], "blockedIndices").empty()) {
            sheets.erase(0);
            // pageIds runs parallel to the sheets, so both lose their first entry together.
            pageIds.erase(pageIds.begin());
        }
        std::unordered_set<std::string> placementIds = PlacementIds(value, "id");
        for (const Json& composition : compositions) {
            for (const Json& imported : composition.at("sheets")) {
                Json page = imported;
                for (Json& placement : CompositionReads::At(page, "placements")) {
                    // A taken id is replaced by a new one, which is recorded too. If one
                    // composition is passed twice, the second copy's placements all get new ids.
                    if (!placementIds.insert(ValueRules::S(placement, "id")).second) {
                        placement["id"] = Core::GuidText::New();
                        placementIds.insert(placement["id"].get<std::string>());
                    }
                }
                sheets.push_back(std::move(page));
                pageIds.push_back(Core::GuidText::New());
            }
            Json& sources = Imported(value);
            if (const Json* incoming = NonNull(composition, "imported")) {
                for (const Json& source : *incoming) {
                    const std::string id = IdOf(source);
                    // A source with a known id replaces the present one in its place; others are
                    // appended.
                    const auto same = std::find_if(
                        sources.begin(), sources.end(), [&](const Json& current) { return IdOf(current) == id; });
                    if (same != sources.end()) {
                        *same = source;
                    } else {
                        sources.push_back(source);
                    }
                }
            }
            std::set<std::string> hidden = HiddenStrings(value);
            const std::set<std::string> incomingHidden = HiddenStrings(composition);
            hidden.insert(incomingHidden.begin(), incomingHidden.end());
            // Present sources win over hidden ids: with A and B hidden and A among the sources,
            // only B stays in the list.
            for (const Json& source : sources) {
                hidden.erase(IdOf(source));
            }
            // An empty result removes the member instead of storing an empty list.
            if (hidden.empty()) {
                value.erase("hiddenSourceIDs");
            } else {
                value["hiddenSourceIDs"] = SortedArray(hidden);
            }
        }
    });
    FixCurrentSource();
    RaiseChanged();
}

}
