// The canvas status line: the label's size in the window's units, the zoom and the object count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tamsel {

// "58 × 40 мм · 150% · 3 объекта": lengths with at most four decimals and the Russian comma, the
// zoom (1 = 100 %) in whole percent rounded half to even, the count with its plural word. A
// translation that does not end in the count's word keeps its own wording.
std::string CanvasStatusText(double widthMM, double heightMM, std::string_view units, double zoom, std::int64_t count);

}
