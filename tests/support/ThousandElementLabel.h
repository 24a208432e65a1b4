// The crowded label of the speed goals: 1,000 elements of the common kinds on one page.
#pragma once

#include "core/json/Json.h"

namespace TestSupport {

// Elements are numbered from 1 (id Guid(n), name "n"); element ThousandElementLabelText + 1 is a
// text near the middle of the label.
inline constexpr int ThousandElementLabelText = 500;

// 150 × 100 mm: a grid of 40 × 25 cells, each holding a text, a rectangle, an oval, a line, a
// Code 128, an EAN-13 or a Data Matrix code, in that proportion 4:1:1:1:1:1:1.
Orvane::Core::Json ThousandElementLabel();

}
