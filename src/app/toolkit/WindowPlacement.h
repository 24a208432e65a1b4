// Where a window of a given size goes to stand centred on an area.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace Tamsel {

class WindowPlacement {
public:
    WindowPlacement() = delete;

    // The top-left corner that centres the size on the target, moved back inside the working area
    // as far as the size allows (its top-left corner wins when the size is larger).
    static QPoint Centre(QSize size, const QRect& target, const QRect& workArea);
};

}
