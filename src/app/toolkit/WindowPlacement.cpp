// Centring a window on an area within the working area.
#include "toolkit/WindowPlacement.h"

#include <algorithm>

namespace Tamsel {
namespace {

int Within(int start, int length, int areaStart, int areaLength)
{
    // The area's start is applied last and so wins over its far edge: a length of 900 in an area
    // of 800 from 0 turns any start into at most -100, then 0.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

}

QPoint WindowPlacement::Centre(QSize size, const QRect& target, const QRect& workArea)
{
    const int x = target.x() + (target.width() - size.width()) / 2;
    const int y = target.y() + (target.height() - size.height()) / 2;
    return {Within(x, size.width(), workArea.x(), workArea.width()),
        Within(y, size.height(), workArea.y(), workArea.height())};
}

}
