// What assistive technology sees of the colour chips and the colour wheel: a button for a chip that
// can be clicked, an image for one that cannot, and a slider for the wheel.
#pragma once

namespace Tamsel::ColorPeers {

// Once per process, from the first chip or wheel made.
void Install();

}
