// Whole elements kept in the engine's text cache under their compact text: the paths, glyphs and
// ink box an element added, with the charges it cost, repeated on every later build of it.
#pragma once

#include "rendering/construction/ConstructionState.h"
#include "rendering/construction/ElementFrame.h"
#include "rendering/text/RecordingBudget.h"
#include "rendering/text/TextEngine.h"

#include <functional>
#include <string_view>

namespace Orvane::Rendering::Construction {

// Adds what `build` adds for the element, or what it added before for the same element text and
// fonts. `build` charges the recording budget it is given, which is also the state's budget while
// it runs. The element must depend on nothing but its own members and the fonts.
void AddRemembered(ConstructionState& state, const ElementFrame& frame, std::string_view elementText,
                   TextEngine& engine, const std::function<void(TextEngine::RecordingBudget&)>& build);

}
