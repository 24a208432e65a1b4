// Filling, fitting and constructing a label scene in the order that lets frames fit printed values.
#include "appcore/scenes/SceneBuilder.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "core/document/DocumentValues.h"
#include "rendering/fitting/TextFit.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/session/RecentDocuments.h"
#include "rendering/session/TextShaper.h"

#include <optional>
#include <string_view>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Rendering::DocumentChange;
using Orvane::Rendering::RecentDocuments;
using Orvane::Rendering::SceneConstruction;

using Resolver = DocumentFields::DocumentPtr (*)(
    const DocumentFields::DocumentPtr&, DocumentFields::Time, const DocumentFields::CounterValue&);

std::unique_ptr<IRasterBudget> NewBudget()
{
    return std::make_unique<OperationBudget>();
}

// The authored document, without reading pictures: construction checks them on the final one.
// The session's authored documents let an edit check only what it changed.
void ValidateAuthored(const DocumentFields::DocumentPtr& document, TextShaper* shaper, bool passing)
{
    const auto pictures = [](const Json&) {};
    if (shaper == nullptr) {
        Orvane::Core::DocumentValues::Validate(*document, pictures);
        return;
    }
    RecentDocuments& authored = shaper->Session().AuthoredDocuments();
    const RecentDocuments::Comparison compared = authored.Compare(*document);
    const void* schema = RecentDocuments::Validate(*document, compared, pictures);
    authored.Keep(*document, compared, document, schema, passing);
}

// The document as it prints now. When filling or fitting made a new document, the authored one is
// validated too.
DocumentFields::DocumentPtr Prepare(
    const DocumentFields::DocumentPtr& document, TextShaper* shaper, Resolver resolve, bool passing = false)
{
    const DocumentFields::DocumentPtr resolved = resolve(document, PrintClock::Now(), FieldCounterStore::ShownInProfile);
    const DocumentFields::DocumentPtr fitted = TextFit::ShrinkFixed(TextFit::GrowAuto(resolved, shaper), shaper);
    if (fitted != document) {
        ValidateAuthored(document, shaper, passing);
    }
    return fitted;
}

// A shared document goes to construction as it is, so that the session's recent documents keep it
// without a copy; any other is copied there when kept.
SceneConstruction::MetricsFunction MetricsOf(TextShaper& shaper)
{
    return [&shaper](const Json& element, const BarcodeRecord& record, const CaptionGeometry& caption) {
        return BarcodePolicy::Metrics(element, record, &shaper, caption);
    };
}

SceneConstruction::Result Construct(const Json& document, TextShaper& shaper, const SceneBuilder::Trace& trace,
    IRasterBudget* budget, const DocumentChange*)
{
    return SceneConstruction::Build(document, shaper.Session(), NewBudget, NewBudget, MetricsOf(shaper), trace, budget);
}

SceneConstruction::Result Construct(const DocumentFields::DocumentPtr& document, TextShaper& shaper,
    const SceneBuilder::Trace& trace, IRasterBudget* budget, const DocumentChange* change)
{
    return SceneConstruction::Build(
        document, shaper.Session(), NewBudget, NewBudget, MetricsOf(shaper), trace, budget, change);
}

template <class Document>
SceneConstruction::Result ConstructWith(const Document& document, TextShaper* shaper, const SceneBuilder::Trace& trace,
    IRasterBudget* budget, const DocumentChange* change = nullptr)
{
    if (shaper != nullptr) {
        return Construct(document, *shaper, trace, budget, change);
    }
    // Construction always shapes its texts; its destruction disposes the engine, also on failure.
    TextShaper temporary;
    return Construct(document, temporary, trace, budget, change);
}

// The scene of a construction, or the failure of its first barcode left out.
std::unique_ptr<Scene> PrintedScene(SceneConstruction::Result result)
{
    if (!result.SkippedBarcodes.empty()) {
        // The scene handle is released with `result` before the caller sees the failure.
        throw result.SkippedBarcodes.front().Error;
    }
    return std::move(result.Scene);
}

// The preview scene and the document it was constructed from.
SceneBuilder::Shown Previewed(const DocumentFields::DocumentPtr& document, TextShaper* shaper,
    const SceneBuilder::Trace& trace, IRasterBudget* budget, const DocumentChange* change)
{
    DocumentFields::DocumentPtr fitted
        = Prepare(document, shaper, &DocumentFields::Resolve, change != nullptr && change->Passing);
    if (fitted == document || change == nullptr) {
        std::unique_ptr<Scene> scene = ConstructWith(fitted, shaper, trace, budget, change).Scene;
        return {std::move(scene), std::move(fitted)};
    }
    // Filled or fitted, the document is another one than the change names: compared with the
    // documents built before, it still passes and still copies what it shares with the base scene's.
    const DocumentChange compared{nullptr, {}, change->Passing, change->BaseScene};
    std::unique_ptr<Scene> scene = ConstructWith(fitted, shaper, trace, budget, &compared).Scene;
    return {std::move(scene), std::move(fitted)};
}

}

SceneConstruction::Result SceneBuilder::Compose(
    const Json& document, TextShaper* shaper, const Trace& trace, IRasterBudget* budget)
{
    return ConstructWith(document, shaper, trace, budget);
}

std::unique_ptr<Scene> SceneBuilder::Build(const DocumentPtr& document, TextShaper* shaper, const Trace& trace,
    IRasterBudget* budget, const DocumentChange* change)
{
    return Previewed(document, shaper, trace, budget, change).LabelScene;
}

SceneBuilder::Shown SceneBuilder::BuildShown(const DocumentPtr& document, TextShaper* shaper, const DocumentChange* change)
{
    return Previewed(document, shaper, {}, nullptr, change);
}

std::unique_ptr<Scene> SceneBuilder::BuildForPrint(
    const DocumentPtr& document, TextShaper* shaper, const Trace& trace, IRasterBudget* budget)
{
    return PrintedScene(ConstructWith(Prepare(document, shaper, &DocumentFields::ResolveForPrint), shaper, trace, budget));
}

std::unique_ptr<Scene> SceneBuilder::BuildForLabelPrinter(
    const DocumentPtr& document, std::int32_t dpi, TextShaper* shaper)
{
    return PrintedScene(ComposeForPrint(document, dpi, shaper));
}

SceneConstruction::Result SceneBuilder::ComposeForPrint(const DocumentPtr& document, std::int32_t dpi, TextShaper* shaper)
{
    const DocumentPtr fitted = Prepare(document, shaper, &DocumentFields::ResolveForPrint);
    if (dpi <= 0) {
        return ConstructWith(fitted, shaper, {}, nullptr);
    }
    // Snapped as it prints: the values filled in decide how many modules a barcode has.
    return ConstructWith(BarcodePolicy::SnapToPrinterDots(fitted, dpi, shaper), shaper, {}, nullptr);
}

}
