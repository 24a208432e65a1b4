// Row heights by density.
#include "toolkit/rows/RowDensity.h"

#include <algorithm>

namespace Tamsel {

// Large hit areas outrank compact: with both set, a base of 36 gives 40, not 32.
double DensityRowHeight(double baseHeight, bool compact, bool largeHits)
{
    if (largeHits) {
        return std::max(40.0, baseHeight);
    }
    return compact ? std::max(32.0, baseHeight - 4) : baseHeight;
}

}
