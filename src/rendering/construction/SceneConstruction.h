// Turns one label document in millimetres into an immutable scene in points.
#pragma once

#include "barcode/BarcodeMetrics.h"
#include "barcode/BarcodeRecord.h"
#include "core/json/JsonFwd.h"
#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/geometry/Path.h"
#include "rendering/scene/model/CaptionGeometry.h"
#include "rendering/scene/model/RasterBudget.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/DocumentChange.h"
#include "rendering/session/RenderingSession.h"
#include "rendering/text/TextEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Rendering {

// The only producer of label scenes. Runs on the thread that owns the rendering session, whose
// engine shapes the texts and whose caches keep what repeats; the budget and every list are its own.
class SceneConstruction {
public:
    // 72 / 25.4.
    static constexpr double PointsPerMM = Core::PointsPerMM;
    // Unicode code points over all text elements.
    static constexpr std::int64_t TextLimit = 100'000;
    static constexpr std::size_t ImageLimit = 16;
    // 32 MiB of distinct decoded pictures.
    static constexpr std::int64_t PictureBytesLimit = 33'554'432;

    // A new operation budget.
    using BudgetFactory = TextEngine::BudgetFactory;
    // Where the encoded barcode and its caption band lie in the element's frame; the application
    // passes its barcode policy.
    using MetricsFunction = std::function<Tamsel::BarcodeMetrics(
        const Core::Json& element, const Tamsel::BarcodeRecord& record, const Tamsel::CaptionGeometry& caption)>;
    // Told "barcode.rectangle" after each bar and "barcode.caption-path" after each caption path.
    using Trace = std::function<void(std::string_view)>;

    // A visible barcode element that left no bars: its encoding, caption, layout or bar outline
    // failed with a barcode code. Previews show the label without it; printing must refuse.
    struct SkippedBarcode {
        std::string ElementId;
        std::string Kind;
        Tamsel::TamselError Error;
    };

    struct Result {
        std::unique_ptr<Tamsel::Scene> Scene;
        // In drawing order; hidden barcode elements are never listed.
        std::vector<SkippedBarcode> SkippedBarcodes;
    };

    // The scene of the document. The document is validated first (pictures through
    // RasterAsset::ValidateHeader); without a budget one comes from `budgets`; the caption measure
    // gets `captionBudgets`. Barcode elements failing with "BARCODE_ENCODING", "BARCODE_UNSUPPORTED",
    // "BARCODE_KIND" or "BARCODE_NONFIT" are skipped and listed; every other failure ("GLYPH_LIMIT",
    // "IMAGE_DOCUMENT_LIMIT", "RENDER_NUMBER_RANGE", "OPERATION_STAGING_CAP", validation, text engine)
    // abandons the construction, releasing the pictures it held; charges made stay made.
    static Result Build(const Core::Json& document, RenderingSession& session, const BudgetFactory& budgets,
                        const BudgetFactory& captionBudgets, const MetricsFunction& metrics, const Trace& trace = {},
                        Tamsel::IRasterBudget* budget = nullptr);
    // The same for a document that never changes while anyone holds it: the session's recent
    // documents keep it without a copy, and know it again by the object alone. With `change`, only
    // its changed elements are validated and written out when its base was built in this session.
    static Result Build(const std::shared_ptr<const Core::Json>& document, RenderingSession& session,
                        const BudgetFactory& budgets, const BudgetFactory& captionBudgets,
                        const MetricsFunction& metrics, const Trace& trace = {},
                        Tamsel::IRasterBudget* budget = nullptr, const DocumentChange* change = nullptr);

    // The paper outline of the "ziver" object in points: the inscribed ellipse for "ellipse" and
    // "circle", otherwise the rectangle with round corners of "cornerRadiusMM" (1.5 when missing).
    static Geometry::Path PaperPath(const Core::Json& ziver);

private:
    static Result Construct(const Core::Json& document, const std::shared_ptr<const Core::Json>& shared,
                            RenderingSession& session, const BudgetFactory& budgets,
                            const BudgetFactory& captionBudgets, const MetricsFunction& metrics, const Trace& trace,
                            Tamsel::IRasterBudget* budget, const DocumentChange* change);
};

}
