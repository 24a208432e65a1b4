// Building a label scene: validation, charges up front, paper, background, elements in drawing
// order, output transforms and the digest.
#include "rendering/construction/SceneConstruction.h"

#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/document/MediaRules.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "rendering/construction/ConstructionState.h"
#include "rendering/construction/CountedBudget.h"
#include "rendering/construction/ElementConstruction.h"
#include "rendering/construction/OutputTransforms.h"
#include "rendering/construction/ReusedElements.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/scene/digest/SceneBody.h"
#include "rendering/scene/digest/SceneDigest.h"
#include "rendering/scene/model/SceneColor.h"
#include "rendering/scene/pictures/RasterAsset.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace Orvane::Rendering {
namespace {

using Core::Json;
using Core::ValueRules;

constexpr std::uint32_t OpaqueWhite = 0xffffffffu;
// What a document may cost before anything is built: four bytes per byte of its compact text.
constexpr std::int64_t DocumentChargePerByte = 4;

bool IsBarcodeKind(const std::string& kind)
{
    return std::find(Core::DocumentValues::BarcodeKinds.begin(), Core::DocumentValues::BarcodeKinds.end(), kind)
        != Core::DocumentValues::BarcodeKinds.end();
}

// Refused before anything is laid out, so that a huge text costs nothing.
void CheckTextLimit(const Json& elements)
{
    // The limit holds for all text elements together, hidden ones included, so two texts that fit
    // alone can fail as a pair. Code points are counted, so a surrogate pair counts once.
    std::int64_t codePoints = 0;
    for (const Json& element : elements) {
        if (ValueRules::S(element, "kind") == "text") {
            codePoints += std::int64_t(Core::Utf16::CodePoints(ValueRules::S(element, "text")).size());
        }
    }
    if (codePoints > SceneConstruction::TextLimit) {
        throw Tamsel::TamselError("GLYPH_LIMIT", "");
    }
}

// The indices of the elements: label fills first, everything else in document order.
std::vector<std::size_t> DrawingOrder(const Json& elements)
{
    // The partition must be stable to keep document order within both groups: text, ziverFill,
    // image, ziverFill gives 1, 3, 0, 2.
    std::vector<std::size_t> order(elements.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_partition(order.begin(), order.end(), [&elements](std::size_t index) {
        return ValueRules::S(elements[index], "kind") == "ziverFill";
    });
    return order;
}

}

SceneConstruction::Result SceneConstruction::Build(const Json& document, RenderingSession& session,
                                                   const BudgetFactory& budgets, const BudgetFactory& captionBudgets,
                                                   const MetricsFunction& metrics, const Trace& trace,
                                                   Tamsel::IRasterBudget* budget)
{
    // Without a shared document the scene gets no spans, so no later edit can copy elements from
    // it.
    return Construct(document, nullptr, session, budgets, captionBudgets, metrics, trace, budget, nullptr);
}

SceneConstruction::Result SceneConstruction::Build(const std::shared_ptr<const Json>& document,
                                                   RenderingSession& session, const BudgetFactory& budgets,
                                                   const BudgetFactory& captionBudgets,
                                                   const MetricsFunction& metrics, const Trace& trace,
                                                   Tamsel::IRasterBudget* budget, const DocumentChange* change)
{
    // The shared pointer goes along beside the reference so that the spans can name this very
    // object as their source, which ReusableSpans checks by identity.
    return Construct(*document, document, session, budgets, captionBudgets, metrics, trace, budget, change);
}

SceneConstruction::Result SceneConstruction::Construct(const Json& document, const std::shared_ptr<const Json>& shared,
                                                       RenderingSession& session, const BudgetFactory& budgets,
                                                       const BudgetFactory& captionBudgets,
                                                       const MetricsFunction& metrics, const Trace& trace,
                                                       Tamsel::IRasterBudget* budget, const DocumentChange* change)
{
    // Printing builds the same document over and over, and an edit changes a few elements of the
    // one built before: only what differs from that one is validated and written out.
    RecentDocuments& documents = session.Documents();
    // The comparison steers three later steps: what is validated, which texts are written anew and
    // whether elements may be copied.
    const RecentDocuments::Comparison compared = documents.Compare(document, change);
    const void* schema = RecentDocuments::Validate(
        document, compared, [](const Json& image) { Tamsel::RasterAsset::ValidateHeader(image); });
    // Declared at function level because the counting budget and the state refer to it until the
    // function ends. The factory is called only when the caller brings no budget.
    std::unique_ptr<Tamsel::IRasterBudget> ownBudget;
    if (budget == nullptr) {
        ownBudget = budgets();
        budget = ownBudget.get();
    }
    // Has to live through the building loop, whose element texts are views into these strings.
    const std::shared_ptr<const DocumentTexts> texts
        = documents.Keep(document, compared, shared, schema, change != nullptr && change->Passing);
    // Charged before the counting wrapper exists, so it belongs to no element's span. A compact
    // text of 10,000 bytes costs 40,000.
    budget->Reserve(std::int64_t(texts->CompactSize) * DocumentChargePerByte);

    const Json& ziver = document.at("ziver");
    const Json& elements = document.at("elements");
    CheckTextLimit(elements);

    TextEngine& engine = session.Engine();
    // Must be declared before the state, which keeps a pointer to it and is therefore destroyed
    // first.
    Construction::CountedBudget counted(*budget);
    Construction::ConstructionState state(counted);
    state.Paths().push_back(Tamsel::ScenePath{
        .ElementId = "$paper",
        .Kind = "paper",
        .Svg = {},
        .StrokeWidth = 0,
        .Color = Tamsel::SceneColor::Text(MediaRules::Color(document, "backgroundColor", OpaqueWhite)),
        .EvenOdd = false,
    });
    state.Paths().back().SetOutline(PaperPath(ziver));
    // A copy, not a reference: later appends may move the list's storage, and an output inversion
    // recolours the listed paper while this one keeps its original colour.
    const Tamsel::ScenePath paper = state.Paths().back();
    // Added ahead of the loop, so the background belongs to no span and is fetched anew even when
    // elements are copied.
    Construction::AddBackgroundPicture(state, document, engine);

    // An edit of a few elements copies the others from the scene of the document it changed.
    const Tamsel::Scene* baseScene = change != nullptr && !trace ? change->BaseScene : nullptr;
    // With a trace the base scene is null here, so every element is built. The pointer returned
    // refers into the base scene, which must outlive this call.
    const Tamsel::SceneElementSpans* reused = Construction::ReusableSpans(baseScene, compared, document);
    const std::vector<std::size_t> rebuilt
        = reused != nullptr ? Construction::RebuiltPositions(*reused, compared.Changed) : std::vector<std::size_t>{};
    const std::vector<bool> changed
        = reused != nullptr ? Construction::ChangedPositions(rebuilt, elements.size()) : std::vector<bool>{};
    auto spans = std::make_shared<Tamsel::SceneElementSpans>();
    spans->Source = shared;
    spans->Elements.resize(elements.size());
    // The base's order still holds, because copying is refused when the element count changes or a
    // changed element switches kind or is a label fill.
    spans->DrawingOrder = reused != nullptr ? reused->DrawingOrder : DrawingOrder(elements);
    if (reused != nullptr) {
        state.Paths().reserve(baseScene->Paths()->size());
        state.Glyphs().reserve(baseScene->Glyphs()->size());
        // Has to precede the loop, since CopyInk expects a state without ink and rebuilt elements
        // then add their own boxes.
        Construction::CopyUnchangedInk(state, *baseScene, elements, rebuilt);
    }

    Result result;
    // A scene copying its elements from the base scene holds the same ids in the same order: it
    // shares the base's list.
    const bool sharesOrder
        = reused != nullptr && baseScene->Order() && baseScene->Order()->size() == elements.size() + 2;
    std::vector<std::string> order;
    if (!sharesOrder) {
        // Both ids are listed whether or not the document has a background, so element ids always
        // begin at index 2.
        order = {"$paper", "$background-image"};
        order.reserve(order.size() + elements.size());
    }
    const Construction::BarcodeServices barcodeServices{engine, captionBudgets, metrics, trace};
    for (const std::size_t index : spans->DrawingOrder) {
        const Json& element = elements[index];
        Tamsel::SceneElementSpan& span = spans->Elements[index];
        const std::int64_t chargedBefore = counted.Charged();
        // Spans are stored by document index but filled in drawing order. They hold positions, not
        // iterators, so they stay valid while the lists grow.
        span.Paths.Begin = state.Paths().size();
        span.Glyphs.Begin = state.Glyphs().size();
        span.Codes.Begin = state.Codes().size();
        span.Images.Begin = state.Images().size();
        if (reused != nullptr && !changed[index]) {
            if (!sharesOrder) {
                // The base scene's order holds the same ids at the same places.
                order.push_back((*baseScene->Order())[order.size()]);
            }
            Construction::CopyElement(state, *baseScene, reused->Elements[index]);
        } else {
            const std::string_view elementText = *texts->Elements[index];
            const auto frame = Construction::ElementFrame::Read(element);
            if (!sharesOrder) {
                order.push_back(frame.Id);
            }
            if (frame.Kind == "text") {
                Construction::AddText(state, frame, element, elementText, engine);
            } else if (frame.Kind == "rectangle" || frame.Kind == "oval" || frame.Kind == "line") {
                Construction::AddShape(state, frame, element, elementText, engine);
            } else if (frame.Kind == "image") {
                Construction::AddPicture(state, frame, element, engine);
            } else if (frame.Kind == "ziverFill") {
                Construction::AddLabelFill(state, frame, element, ziver);
            } else if (IsBarcodeKind(frame.Kind)) {
                // A skipped barcode keeps its id in the order, and whatever it appended before
                // failing lies inside its span. A kind that matches no branch adds nothing and
                // gets an empty span.
                if (auto skipped = Construction::AddBarcode(state, frame, element, elementText, barcodeServices)) {
                    span.SkippedBarcode = true;
                    result.SkippedBarcodes.push_back(std::move(*skipped));
                }
            }
        }
        span.Paths.End = state.Paths().size();
        span.Glyphs.End = state.Glyphs().size();
        span.Codes.End = state.Codes().size();
        span.Images.End = state.Images().size();
        // The difference isolates this element: a count of 1,200 before and 1,500 after records
        // 300.
        span.Charged = counted.Charged() - chargedBefore;
    }

    const double widthPt = ValueRules::N(ziver, "widthMM") * PointsPerMM;
    const double heightPt = ValueRules::N(ziver, "heightMM") * PointsPerMM;
    const bool mirrors = Core::AuthoringValues::Flag(document, "mirrorsOutput", false);
    const bool inverts = Core::AuthoringValues::Flag(document, "invertsOutput", false);
    // Runs after the loop because it changes the collected records in place, copied or built
    // alike. It replaces records one for one, and it returns at once when neither flag is set.
    Construction::ApplyOutputTransforms(state, mirrors, inverts, widthPt);

    Tamsel::SceneOrder sharedOrder = sharesOrder ? baseScene->Order()
                                                       : std::make_shared<const std::vector<std::string>>(std::move(order));
    // From here the lists are gone from the state, but it still holds the images, so a failure in
    // the steps below releases them.
    Tamsel::Scene::Content content = state.Content(std::move(sharedOrder), widthPt, heightPt, paper);
    // Transformed records lie where the spans say but are not what an element builds.
    if (shared && !mirrors && !inverts) {
        content.Spans = std::move(spans);
    }
    // Sheet and printer batches never read a label's digest: it is written and hashed when asked for.
    // A preview's body is never built again, so it is not kept.
    SceneBody body = SceneBody::Build(document, content);
    // Must be set before the content is moved into the scene. A passing change hands its body
    // over, while otherwise the session's digests take part in the deferred one.
    content.Digest = change != nullptr && change->Passing ? SceneDigest::Passing(std::move(body))
                                                          : SceneDigest::Deferred(body, session.Digests());
    result.Scene = std::make_unique<Tamsel::Scene>(std::move(content));
    // Only once the scene exists: dropped earlier, a failure would leave the references with no
    // owner to release them; left out, the state's destructor would release pictures the scene
    // still uses.
    state.HandOverImages();
    return result;
}

}
