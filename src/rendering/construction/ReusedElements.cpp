// Elements copied unbuilt from the scene of the document an edit changed a few elements of.
#include "rendering/construction/ReusedElements.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <algorithm>

namespace Orvane::Rendering::Construction {
namespace {

using Core::Json;
using Core::ValueRules;

// The copy keeps the element's place in the drawing order and counts no picture of it again.
bool SameKindAndPlace(const Json& before, const Json& after)
{
    // A change to or from a label fill would move the element in the drawing order. The id has to
    // stay because the order list and the ink boxes go by it.
    const std::string kind = ValueRules::S(after, "kind");
    return kind != "image" && kind != "ziverFill" && kind == ValueRules::S(before, "kind")
        && ValueRules::S(after, "id") == ValueRules::S(before, "id");
}

template <typename Record>
void AppendRange(std::vector<Record>& to, const std::vector<Record>& from, const Tamsel::SceneRecordRange& range)
{
    // Ranges are half open, so an element that added nothing, with Begin equal to End, appends
    // nothing.
    to.insert(to.end(), from.begin() + std::ptrdiff_t(range.Begin), from.begin() + std::ptrdiff_t(range.End));
}

}

const Tamsel::SceneElementSpans* ReusableSpans(const Tamsel::Scene* base, const RecentDocuments::Comparison& compared,
                                               const Json& document)
{
    if (base == nullptr || base->Disposed() || !compared.Base || !compared.OnlyElementsDiffer) {
        return nullptr;
    }
    const Tamsel::SceneElementSpans* spans = base->Spans().get();
    const std::shared_ptr<const Json>& built = compared.Base->Document;
    // Compares object identity, not content: an equal document held in another object does not
    // count. Only the new document's output flags need a test, as a mirrored or inverted base
    // scene is given no spans.
    if (spans == nullptr || spans->Source.lock() != built
        || Core::AuthoringValues::Flag(document, "mirrorsOutput", false)
        || Core::AuthoringValues::Flag(document, "invertsOutput", false)) {
        return nullptr;
    }
    const Json& before = built->at("elements");
    const Json& after = document.at("elements");
    // The building loop uses one index for both documents and the spans, so all three must have
    // the same length.
    if (before.size() != after.size() || spans->Elements.size() != after.size()) {
        return nullptr;
    }
    for (const std::size_t position : compared.Changed) {
        // The bound is tested before either array is indexed. One unsuitable change gives up
        // copying for the whole document, not just for that element.
        if (position >= after.size() || !SameKindAndPlace(before[position], after[position])) {
            return nullptr;
        }
    }
    return spans;
}

std::vector<std::size_t> RebuiltPositions(const Tamsel::SceneElementSpans& base, const std::vector<std::size_t>& changed)
{
    std::vector<std::size_t> rebuilt = changed;
    for (std::size_t position = 0; position < base.Elements.size(); ++position) {
        // A barcode that was skipped must run again even when unchanged, because only building it
        // reports it in this result's list of skipped barcodes.
        if (base.Elements[position].SkippedBarcode) {
            rebuilt.push_back(position);
        }
    }
    // unique drops only neighbouring repeats, so the sort must come first: changes at 5 and 2 with
    // a skipped barcode at 2 give 2, 2, 5 and then 2, 5.
    std::ranges::sort(rebuilt);
    const auto repeated = std::ranges::unique(rebuilt);
    rebuilt.erase(repeated.begin(), repeated.end());
    return rebuilt;
}

std::vector<bool> ChangedPositions(const std::vector<std::size_t>& positions, std::size_t count)
{
    // Gives the building loop a direct lookup by index; each position must be below `count`, as
    // the writes are not bounds-checked.
    std::vector<bool> changed(count, false);
    for (const std::size_t position : positions) {
        changed[position] = true;
    }
    return changed;
}

void CopyUnchangedInk(ConstructionState& state, const Tamsel::Scene& base, const Json& elements,
                      const std::vector<std::size_t>& changed)
{
    if (!base.InkBoxes()) {
        return;
    }
    // Ids come from the new document, which works because a changed element keeps its id. A
    // rebuilt element's old box must stay out, since recording ink only widens a box and it could
    // never shrink.
    std::vector<std::string> ids;
    for (const std::size_t position : changed) {
        ids.push_back(ValueRules::S(elements[position], "id"));
    }
    state.CopyInk(*base.InkBoxes(), ids);
}

void CopyElement(ConstructionState& state, const Tamsel::Scene& base, const Tamsel::SceneElementSpan& span)
{
    // Charges the same as a build would, so an edit meets the same budget as a full construction.
    // The charge also lands in the new scene's span, from which a later edit can copy again.
    state.Budget().Reserve(span.Charged);
    AppendRange(state.Paths(), *base.Paths(), span.Paths);
    AppendRange(state.Glyphs(), *base.Glyphs(), span.Glyphs);
    AppendRange(state.Codes(), *base.Codes(), span.Codes);
    for (std::size_t i = span.Images.Begin; i < span.Images.End; ++i) {
        Tamsel::SceneImage image = base.Images()[i];
        // The base scene keeps its own reference; this extra one is what AddImage takes over.
        image.Asset->Retain();
        // The total needs no test here: a changed picture rules out copying, so the picture
        // elements are those the base scene was built with.
        state.CountPicture(*image.Asset);
        state.AddImage(std::move(image));
    }
}

}
