// The rules of remembered window geometry: which windows are kept, what the geometry file may
// hold, and how a placement is fitted into or centred on a screen's work area.
#pragma once

#include "core/json/JsonFwd.h"
#include "toolkit/windows/placement/WindowPlacement.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <span>
#include <string_view>

namespace Tamsel {

class WindowPlacementValue {
public:
    WindowPlacementValue() = delete;

    // The windows whose geometry is kept, in the file's order.
    static std::span<const std::string_view> KeptWindows();
    static bool Kept(std::string_view windowId);

    // Refuses a geometry file's root with an invalid-data failure (or the integer or number reading
    // failure of a member of the wrong kind); returns when it may be loaded or saved.
    static void Validate(const Orvane::Core::Json& root);

    // The placement held inside the work area (pixels) at the scaling (pixels per unit): the size
    // (units) within what the work area leaves beside the frame's extra size, at least the minimum
    // where there is room, and the outer corner moved so the whole window lies in the area, else at
    // its top-left. "Экран недоступен" for an unusable area or scaling, std::overflow_error when
    // the outer size does not fit 32 bits.
    static WindowPlacement Fit(
        const WindowPlacement& placement, QRect workArea, double scaling, QSizeF minimum, QSizeF frameExtra);

    // The top-left corner (pixels) of a window of the size centred on the area and held inside the
    // work area.
    static QPoint Centre(QSize window, QRect area, QRect workArea);
};

}
