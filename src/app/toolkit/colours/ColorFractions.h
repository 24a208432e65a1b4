// A colour as the label document and the appearance values hold it: red, green, blue and alpha as
// fractions 0..1, and its shown form in bytes.
#pragma once

#include <QColor>

#include <vector>

namespace Tamsel {

// Usually four channels; callers that need exactly four check it themselves.
using ColorFractions = std::vector<double>;

// The fraction times 255, to the nearest byte with ties to even.
int FractionByte(double fraction);

// Red, green, blue and alpha (opaque when the alpha is missing) through FractionByte.
QColor ShownColor(const ColorFractions& color);

}
