// The scene the barcode checks look at, and the checks run with the text engine's caption measurement.
#include "rendering/ink/SceneQuality.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"

namespace Orvane::Rendering {

SceneConstruction::Result SceneQuality::BuildVisibleScene(const Core::Json& document, RenderingSession& session,
    const SceneConstruction::BudgetFactory& budgets, const SceneConstruction::BudgetFactory& captionBudgets,
    const SceneConstruction::MetricsFunction& metrics)
{
    if (!Core::AuthoringValues::Flag(document, "mirrorsOutput", false)
        && !Core::AuthoringValues::Flag(document, "invertsOutput", false)) {
        return SceneConstruction::Build(document, session, budgets, captionBudgets, metrics);
    }
    // The checks must see the marks where the design puts them, not where the printout does.
    Core::Json designed = document;
    designed["mirrorsOutput"] = false;
    designed["invertsOutput"] = false;
    return SceneConstruction::Build(designed, session, budgets, captionBudgets, metrics);
}

std::vector<Tamsel::BarcodeIssue> SceneQuality::Issues(const Core::Json& document, std::int32_t dpi,
    TextEngine& engine, const Barcode::VisibleContentProbe* probe, const Barcode::BarcodeRules::TitleFunction& title,
    const CaptionEngine::BudgetFactory& captionBudgets)
{
    const Barcode::BarcodeRules::CaptionMeasureFunction measureCaption
        = [&](const Core::Json& element, const Tamsel::BarcodeRecord& record) {
              const Tamsel::CaptionGeometry caption = CaptionEngine::Measure(element, record, engine, captionBudgets);
              return Barcode::CaptionMetrics(caption.FontSize, caption.HeightMM, caption.GapMM);
          };
    return Barcode::BarcodeRules::Issues(document, dpi, title, measureCaption, probe);
}

}
