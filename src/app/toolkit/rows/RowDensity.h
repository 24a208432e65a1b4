// The height of a list's rows at its window's density.
#pragma once

namespace Tamsel {

// Large hit areas give at least 40; a compact window 4 less than the base but at least 32;
// otherwise the base.
double DensityRowHeight(double baseHeight, bool compact, bool largeHits);

}
