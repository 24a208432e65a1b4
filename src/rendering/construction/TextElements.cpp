// Text elements: laid out by the text engine in the element frame, placed as outline paths, and
// remembered whole in the engine's text cache with the charges they cost.
#include "core/MediaRules.h"
#include "core/ValueRules.h"
#include "rendering/construction/ElementConstruction.h"
#include "rendering/scene/RenderNumbers.h"
#include "rendering/scene/SceneColor.h"
#include "rendering/text/RecordingBudget.h"

#include <memory>
#include <vector>

namespace Orvane::Rendering::Construction {
namespace {

std::shared_ptr<const std::vector<Tamsel::GlyphRecord>> Tail(const std::vector<Tamsel::GlyphRecord>& glyphs,
                                                             std::size_t from)
{
    return std::make_shared<const std::vector<Tamsel::GlyphRecord>>(glyphs.begin() + std::ptrdiff_t(from), glyphs.end());
}

}

void AddText(ConstructionState& state, const ElementFrame& frame, const Core::Json& element, TextEngine& engine)
{
    const std::optional<std::string> key = engine.TextKey(element);
    if (const auto cached = engine.Recall(key, state.Budget())) {
        state.Paths().insert(state.Paths().end(), cached->Paths->begin(), cached->Paths->end());
        state.Glyphs().insert(state.Glyphs().end(), cached->Glyphs->begin(), cached->Glyphs->end());
        if (cached->Ink) {
            state.SetInk(frame.Id, *cached->Ink);
        }
        return;
    }

    const std::size_t pathsBefore = state.Paths().size();
    const std::size_t glyphsBefore = state.Glyphs().size();
    TextEngine::RecordingBudget recorder(state.Budget());
    {
        const ConstructionState::BudgetScope scope(state, recorder);
        const TextLayout layout = engine.Layout(frame.Id, Core::ValueRules::S(element, "text"),
                                                {0, 0, frame.W, frame.H}, TextEngine::GlyphLimitMaximum, &recorder,
                                                Tamsel::RenderNumbers::Single(Core::ValueRules::N(element, "fontSizePt")),
                                                &element);
        if (!frame.Hidden) {
            state.Glyphs().insert(state.Glyphs().end(), layout.Glyphs->begin(), layout.Glyphs->end());
        }
        const std::uint32_t color = MediaRules::Color(element, "foreground", Tamsel::SceneColor::Black);
        for (const Tamsel::ScenePath& path : *layout.Paths) {
            state.AddElementPath(frame, path.Parse(), color, 0, path.Kind);
        }
    }
    engine.Remember(key, recorder, state.ReadPathsFrom(pathsBefore), Tail(state.Glyphs(), glyphsBefore),
                    state.InkOf(frame.Id));
}

}
