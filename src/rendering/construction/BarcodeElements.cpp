// Barcode elements: the encoded symbol's bars placed by the layout's metrics, and its caption as
// retail digit groups or a centred line of text.
#include "barcode/BarcodeDimensions.h"
#include "barcode/BarcodeRules.h"
#include "core/document/DocumentValues.h"
#include "core/document/MediaRules.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/captions/CaptionEngine.h"
#include "rendering/construction/BarcodeRecording.h"
#include "rendering/construction/ElementConstruction.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/RectangleUnion.h"
#include "rendering/scene/model/SceneColor.h"
#include "rendering/scene/model/SceneSizes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Rendering::Construction {
namespace {

using Barcode::BarcodeDimensions;
using Core::PointsPerMM;
constexpr double ReferenceModule = BarcodeDimensions::ReferenceModuleMM;

// The failures that cost a barcode element its place in the scene but not the scene.
constexpr std::array<std::string_view, 4> ElementFailures
    = {"BARCODE_ENCODING", "BARCODE_UNSUPPORTED", "BARCODE_KIND", "BARCODE_NONFIT"};

bool AbandonsElementOnly(const Tamsel::TamselError& error)
{
    return std::find(ElementFailures.begin(), ElementFailures.end(), error.Code()) != ElementFailures.end();
}

void Traced(const BarcodeServices& services, std::string_view what)
{
    if (services.Trace) {
        services.Trace(what);
    }
}

// The outline of the module rectangles, traced on their grid.
Geometry::Path MergedModules(const ElementFrame& frame, const Tamsel::BarcodeRecord& record)
{
    std::vector<Geometry::RectF> modules;
    modules.reserve(record.Rects()->size());
    for (const Tamsel::VectorRect& rect : *record.Rects()) {
        modules.push_back({rect.X(), rect.Y(), rect.X() + rect.W(), rect.Y() + rect.H()});
    }
    try {
        return Geometry::RectangleUnion(modules);
    } catch (const Tamsel::TamselError&) {
        throw Tamsel::TamselError("BARCODE_ENCODING", frame.Kind);
    }
}

// Two-dimensional symbols (and ITF-14 with its bearer frame) as one merged outline, so that
// neighbouring modules leave no seams where anti-aliased edges meet.
void AddMergedBars(ConstructionState& state, const ElementFrame& frame, const Tamsel::BarcodeRecord& record,
                   const Tamsel::BarcodeMetrics& metrics, std::uint32_t color, const BarcodeServices& services)
{
    for (std::size_t i = 0; i < record.Rects()->size(); ++i) {
        state.Budget().ReplayPath(4);
        Traced(services, "barcode.rectangle");
    }
    const Geometry::Path merged = MergedModules(frame, record);
    const auto placement = Geometry::Matrix3::Scale(float(PointsPerMM * metrics.ScaleX()),
                                                    float(PointsPerMM * metrics.ScaleY()))
                               .Then(Geometry::Matrix3::Translate(float(PointsPerMM * metrics.OriginX()),
                                                                  float(PointsPerMM * metrics.OriginY())));
    state.AddElementPath(frame, Geometry::Transform(merged, placement), color, 0);
}

// Linear symbols bar by bar. Retail bars stretch to the retail height for their magnification,
// while guard-bar extensions below the symbol height keep 0.33 mm per unit.
void AddSeparateBars(ConstructionState& state, const ElementFrame& frame, const Tamsel::BarcodeRecord& record,
                     const Tamsel::BarcodeMetrics& metrics, double retail, std::uint32_t color,
                     const BarcodeServices& services)
{
    const double symbolHeight = record.SymbolHeight();
    const auto ord = [&](double units) {
        return std::min(units, symbolHeight) / std::max(symbolHeight, 0.001) * retail
             + std::max(units - symbolHeight, 0.0) * ReferenceModule;
    };
    const double magnified = metrics.ScaleX() * 2 / ReferenceModule;
    for (const Tamsel::VectorRect& rect : *record.Rects()) {
        const double left = metrics.OriginX() + rect.X() * metrics.ScaleX();
        const double width = rect.W() * metrics.ScaleX();
        double top = metrics.OriginY() + rect.Y() * metrics.ScaleY();
        double height = rect.H() * metrics.ScaleY();
        if (retail > 0) {
            top = metrics.OriginY() + ord(rect.Y() * 0.5) * magnified;
            height = (ord((rect.Y() + rect.H()) * 0.5) - ord(rect.Y() * 0.5)) * magnified;
        }
        const float x0 = float(left * PointsPerMM);
        const float y0 = float(top * PointsPerMM);
        state.AddElementPath(frame,
                             Geometry::RectanglePath({x0, y0, x0 + float(width * PointsPerMM),
                                                      y0 + float(height * PointsPerMM)}),
                             color, 0);
        Traced(services, "barcode.rectangle");
    }
}

// The retail digit groups, laid out for magnification 1, scaled to the symbol's.
void AddRetailCaption(ConstructionState& state, const ElementFrame& frame, const Tamsel::CaptionGeometry& caption,
                      const Tamsel::BarcodeMetrics& metrics, std::uint32_t color, const BarcodeServices& services)
{
    const float scale = float(metrics.ScaleX() * 2 / ReferenceModule);
    const auto placement = Geometry::Matrix3::Scale(scale, scale).Then(
        Geometry::Matrix3::Translate(float(PointsPerMM * metrics.OriginX()), float(PointsPerMM * metrics.OriginY())));
    for (const Tamsel::ScenePath& path : *caption.RetailPaths) {
        state.AddElementPath(frame, Geometry::Transform(*path.Outline(), placement), color, 0);
        Traced(services, "barcode.caption-path");
    }
}

// One unwrapped line centred in the caption band under the bars.
void AddTextCaption(ConstructionState& state, const ElementFrame& frame, const Core::Json& element,
                    const Tamsel::BarcodeRecord& record, const Tamsel::CaptionGeometry& caption,
                    const Tamsel::BarcodeMetrics& metrics, std::uint32_t color, const BarcodeServices& services)
{
    Core::Json style = element;
    style["fontSizePt"] = caption.FontSize;
    style["horizontalAlignment"] = "center";
    style["verticalAlignment"] = "middle";
    style["wraps"] = false;
    const std::string text = BarcodeDimensions::CaptionFromSymbol(frame.Kind)
                               ? record.Caption()
                               : Core::ValueRules::S(element, "barcodeValue");
    const TextEngine::TextFrame band{float(PointsPerMM * metrics.OriginX()),
                                     float(PointsPerMM * (metrics.OriginY() + metrics.Height() + metrics.CaptionGap())),
                                     float(PointsPerMM * metrics.Width()),
                                     float(PointsPerMM * metrics.CaptionHeight())};
    const TextLayout layout = services.Engine.Layout(frame.Id, text, band, TextEngine::GlyphLimitMaximum,
                                                     &state.Budget(), float(caption.FontSize), &style);
    for (const Tamsel::ScenePath& path : *layout.Paths) {
        state.AddElementPath(frame, *path.Outline(), color, 0);
        Traced(services, "barcode.caption-path");
    }
}

// Everything the element adds once its metrics are known: its record, its bars, its caption.
void Place(ConstructionState& state, const ElementFrame& frame, const Core::Json& element,
           const Tamsel::BarcodeRecord& record, const Tamsel::CaptionGeometry& caption,
           const Tamsel::BarcodeMetrics& metrics, const BarcodeServices& services)
{
    if (!frame.Hidden) {
        state.Codes().push_back(record);
    }
    const double retail = BarcodeDimensions::RetailHeight(frame.Kind);
    const std::uint32_t color = MediaRules::Color(element, "foreground", Tamsel::SceneColor::Black);
    if (Core::DocumentValues::Matrix(frame.Kind) || frame.Kind == "gtin14") {
        AddMergedBars(state, frame, record, metrics, color, services);
    } else {
        AddSeparateBars(state, frame, record, metrics, retail, color, services);
    }
    if (!(metrics.CaptionHeight() > 0)) {
        return;
    }
    const std::uint32_t captionColor = MediaRules::Color(element, "barcodeTextColor", color);
    if (retail > 0) {
        AddRetailCaption(state, frame, caption, metrics, captionColor, services);
    } else {
        AddTextCaption(state, frame, element, record, caption, metrics, captionColor, services);
    }
}

// Bit for bit, so that -0 and 0 or two NaNs never stand in for each other.
bool SameMetrics(const Tamsel::BarcodeMetrics& a, const Tamsel::BarcodeMetrics& b)
{
    const auto bits = [](const Tamsel::BarcodeMetrics& m) {
        return std::array{m.Module(),  m.BarHeight(), m.CaptionHeight(), m.CaptionGap(), m.Offset(), m.OriginX(),
                          m.OriginY(), m.ScaleX(),    m.ScaleY(),        m.Width(),      m.Height()};
    };
    return std::bit_cast<std::array<std::uint64_t, 11>>(bits(a)) == std::bit_cast<std::array<std::uint64_t, 11>>(bits(b));
}

std::size_t BytesOf(const Tamsel::ScenePathList& paths, const Tamsel::BarcodeRecord& record)
{
    return (record.Rects() ? record.Rects()->size() * sizeof(Tamsel::VectorRect) : 0) + SceneSizes::Of(paths);
}

// The element as the cached copy made it: its charges and traces again, its record, its paths and ink.
void Repeat(ConstructionState& state, const ElementFrame& frame, const RememberedBarcode& cached,
            const BarcodeServices& services)
{
    ReplaySteps(cached.Steps, state.Budget(), services.Trace);
    if (!frame.Hidden) {
        state.Codes().push_back(cached.Record);
    }
    state.Paths().insert(state.Paths().end(), cached.Paths->begin(), cached.Paths->end());
    if (cached.Ink) {
        state.SetInk(frame.Id, *cached.Ink);
    }
}

// The same element (its text, the fonts resolved) with the same metrics makes the same bars and
// caption, so the engine keeps whole elements; the metrics are asked for on every copy, as the
// policy that gives them may change.
void AddBarsAndCaption(ConstructionState& state, const ElementFrame& frame, const Core::Json& element,
                       std::string_view elementText, const BarcodeServices& services)
{
    TextEngine& engine = services.Engine;
    const std::string key = engine.BarcodeKey(elementText);
    const std::shared_ptr<const RememberedBarcode> cached = engine.RecallBarcode(key);
    std::optional<Tamsel::BarcodeRecord> record;
    std::optional<Tamsel::CaptionGeometry> caption;
    // Measured afresh only; a cached element keeps those it was measured with.
    std::vector<ChargeList> captionCharges;
    if (cached) {
        ReplayCaptionBudgets(cached->CaptionCharges, services.CaptionBudgets);
        record = cached->Record;
        caption = cached->Caption;
    } else {
        record = Barcode::BarcodeRules::Encode(element);
        const CaptionBudgetRecorder captionRecorder(services.CaptionBudgets);
        caption = CaptionEngine::Measure(element, *record, engine, captionRecorder.Factory());
        captionCharges = captionRecorder.Charges();
    }
    const Tamsel::BarcodeMetrics metrics = services.Metrics(element, *record, *caption);
    // An element sharing its id with one before it widens that ink box: built afresh, never cached.
    const bool ownsInk = !state.InkOf(frame.Id);
    if (cached && ownsInk && SameMetrics(metrics, cached->Metrics)) {
        Repeat(state, frame, *cached, services);
        return;
    }

    const std::size_t pathsBefore = state.Paths().size();
    BarcodeStepRecorder recorder(state.Budget());
    {
        const ConstructionState::BudgetScope scope(state, recorder);
        const SceneConstruction::Trace trace = [&](std::string_view name) { recorder.Trace(services.Trace, name); };
        Place(state, frame, element, *record, *caption, metrics,
              BarcodeServices{engine, services.CaptionBudgets, services.Metrics, trace});
    }
    if (!ownsInk) {
        return;
    }
    Tamsel::ScenePathList paths = state.ReadPathsFrom(pathsBefore);
    const std::size_t bytes = key.size() + BytesOf(paths, *record);
    engine.RememberBarcode(key, std::make_shared<const RememberedBarcode>(RememberedBarcode{
                                    .Record = std::move(*record),
                                    .Caption = std::move(*caption),
                                    .CaptionCharges = cached ? cached->CaptionCharges : std::move(captionCharges),
                                    .Metrics = metrics,
                                    .Steps = recorder.Steps(),
                                    .Paths = std::move(paths),
                                    .Ink = state.InkOf(frame.Id),
                                    .Bytes = bytes,
                                }));
}

}

std::optional<SceneConstruction::SkippedBarcode> AddBarcode(ConstructionState& state, const ElementFrame& frame,
                                                             const Core::Json& element, std::string_view elementText,
                                                             const BarcodeServices& services)
{
    try {
        AddBarsAndCaption(state, frame, element, elementText, services);
    } catch (const Tamsel::TamselError& error) {
        if (!AbandonsElementOnly(error)) {
            throw;
        }
        if (frame.Hidden) {
            return std::nullopt;
        }
        return SceneConstruction::SkippedBarcode{frame.Id, frame.Kind, error};
    }
    return std::nullopt;
}

}
