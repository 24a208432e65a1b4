// Text elements: laid out by the text engine in the element frame, placed as outline paths, and
// remembered whole in the engine's text cache with the charges they cost.
#include "core/document/MediaRules.h"
#include "core/json/ValueRules.h"
#include "rendering/construction/ElementConstruction.h"
#include "rendering/construction/RememberedElements.h"
#include "rendering/scene/model/RenderNumbers.h"
#include "rendering/scene/model/SceneColor.h"

namespace Orvane::Rendering::Construction {

void AddText(ConstructionState& state, const ElementFrame& frame, const Core::Json& element,
             std::string_view elementText, TextEngine& engine)
{
    AddRemembered(state, frame, elementText, engine, [&](TextEngine::RecordingBudget& recorder) {
        const TextLayout layout = engine.Layout(frame.Id, Core::ValueRules::S(element, "text"),
                                                {0, 0, frame.W, frame.H}, TextEngine::GlyphLimitMaximum, &recorder,
                                                Tamsel::RenderNumbers::Single(Core::ValueRules::N(element, "fontSizePt")),
                                                &element);
        if (!frame.Hidden) {
            state.Glyphs().insert(state.Glyphs().end(), layout.Glyphs->begin(), layout.Glyphs->end());
        }
        const std::uint32_t color = MediaRules::Color(element, "foreground", Tamsel::SceneColor::Black);
        for (const Tamsel::ScenePath& path : *layout.Paths) {
            state.AddElementPath(frame, *path.Outline(), color, 0, path.Kind);
        }
    });
}

}
