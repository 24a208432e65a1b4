// What each element kind adds to a scene under construction.
#pragma once

#include "core/json/JsonFwd.h"
#include "rendering/construction/ConstructionState.h"
#include "rendering/construction/ElementFrame.h"
#include "rendering/construction/SceneConstruction.h"
#include "rendering/text/TextEngine.h"

#include <optional>
#include <string_view>

namespace Orvane::Rendering::Construction {

// What a barcode element needs besides the element itself.
struct BarcodeServices {
    TextEngine& Engine;
    const SceneConstruction::BudgetFactory& CaptionBudgets;
    const SceneConstruction::MetricsFunction& Metrics;
    const SceneConstruction::Trace& Trace;
};

// Outline paths and glyphs of a text element, from the engine's text cache when it has them;
// `elementText` is the element's compact text.
void AddText(ConstructionState& state, const ElementFrame& frame, const Core::Json& element,
             std::string_view elementText, TextEngine& engine);

// A rectangle, oval or line: its fill, then its stroke; kept whole in the engine's text cache.
void AddShape(ConstructionState& state, const ElementFrame& frame, const Core::Json& element,
              std::string_view elementText, TextEngine& engine);

// A picture element; "IMAGE_DOCUMENT_LIMIT" beyond 16 scene images or 32 MiB of distinct pictures.
void AddPicture(ConstructionState& state, const ElementFrame& frame, const Core::Json& element, TextEngine& engine);

// The document's "backgroundImageBase64", when there is one, over the whole label.
void AddBackgroundPicture(ConstructionState& state, const Core::Json& document, TextEngine& engine);

// A label fill: the paper outline in the element's fill colour, neither turned nor moved.
void AddLabelFill(ConstructionState& state, const ElementFrame& frame, const Core::Json& element,
                  const Core::Json& ziver);

// Bars and caption of a barcode element. A failure with a barcode code abandons only this element
// and is returned; what was appended before it stays. `elementText` is the element's compact text.
std::optional<SceneConstruction::SkippedBarcode> AddBarcode(ConstructionState& state, const ElementFrame& frame,
                                                             const Core::Json& element, std::string_view elementText,
                                                             const BarcodeServices& services);

}
