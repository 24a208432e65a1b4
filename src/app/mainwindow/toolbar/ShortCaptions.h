// The short caption under an icon button of the toolbar or the tool column, by its element id,
// shown while the "captions" setting is on.
#pragma once

namespace Tamsel {

class DensityManager;
class UButton;

namespace ShortCaptions {

// The button's caption shown (`on`) or taken away, its size following; nothing for a button
// without a short caption.
void Apply(UButton& button, bool on, DensityManager& density);

}

}
