// Whole elements kept in the engine's text cache under their compact text.
#include "rendering/construction/RememberedElements.h"

#include <memory>
#include <vector>

namespace Orvane::Rendering::Construction {
namespace {

// A copy of its own, because the state's glyph list keeps growing and is moved out when
// construction ends, while the cache entry lives on.
std::shared_ptr<const std::vector<Tamsel::GlyphRecord>> Tail(const std::vector<Tamsel::GlyphRecord>& glyphs,
                                                             std::size_t from)
{
    return std::make_shared<const std::vector<Tamsel::GlyphRecord>>(glyphs.begin() + std::ptrdiff_t(from), glyphs.end());
}

}

void AddRemembered(ConstructionState& state, const ElementFrame& frame, std::string_view elementText,
                   TextEngine& engine, const std::function<void(TextEngine::RecordingBudget&)>& build)
{
    const std::optional<std::string> key = engine.TextKey(elementText);
    // On a hit `build` never runs, so it must have no effect that the cached paths, glyphs and ink
    // box do not carry.
    if (const auto cached = engine.Recall(key, state.Budget())) {
        state.Paths().insert(state.Paths().end(), cached->Paths->begin(), cached->Paths->end());
        state.Glyphs().insert(state.Glyphs().end(), cached->Glyphs->begin(), cached->Glyphs->end());
        if (cached->Ink) {
            state.SetInk(frame.Id, *cached->Ink);
        }
        return;
    }

    // Sizes rather than iterators, since the appends in `build` may reallocate both lists.
    const std::size_t pathsBefore = state.Paths().size();
    const std::size_t glyphsBefore = state.Glyphs().size();
    TextEngine::RecordingBudget recorder(state.Budget());
    {
        // The inner block restores the state's own budget before anything is remembered, also when
        // `build` throws; in that case nothing reaches the cache.
        const ConstructionState::BudgetScope scope(state, recorder);
        build(recorder);
    }
    engine.Remember(key, recorder, state.ReadPathsFrom(pathsBefore), Tail(state.Glyphs(), glyphsBefore),
                    state.InkOf(frame.Id));
}

}
