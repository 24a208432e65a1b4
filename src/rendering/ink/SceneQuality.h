// The scene the barcode checks look at, and the checks run with the text engine's caption measurement.
#pragma once

#include "barcode/BarcodeIssue.h"
#include "barcode/BarcodeRules.h"
#include "barcode/quality/VisibleContentProbe.h"
#include "core/json/JsonFwd.h"
#include "rendering/captions/CaptionEngine.h"
#include "rendering/construction/SceneConstruction.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/text/TextEngine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane::Rendering {

// Stateless; runs on the thread that owns the document and the rendering session.
class SceneQuality {
public:
    SceneQuality() = delete;

    // A new scene, owned by the caller, of the label as designed: built by scene construction (no
    // trace, no budget of its own) from the document itself when neither "mirrorsOutput" nor
    // "invertsOutput" is set, else from a copy with both false, with the barcodes construction
    // skipped. The document is never changed; construction's errors pass on.
    static SceneConstruction::Result BuildVisibleScene(const Core::Json& document, RenderingSession& session,
        const SceneConstruction::BudgetFactory& budgets, const SceneConstruction::BudgetFactory& captionBudgets,
        const SceneConstruction::MetricsFunction& metrics);

    // The printability findings of BarcodeRules::Issues, with every caption measured by the caption
    // engine on this text engine and budgets from `captionBudgets`. The probe (none gives
    // GeometryUnavailable for overlaps) must outlive the call; the checks' errors pass on.
    static std::vector<Tamsel::BarcodeIssue> Issues(const Core::Json& document, std::int32_t dpi, TextEngine& engine,
        const Barcode::VisibleContentProbe* probe, const Barcode::BarcodeRules::TitleFunction& title,
        const CaptionEngine::BudgetFactory& captionBudgets);
};

}
