// A rectangle outline with its own radius at each corner, for backings and frames that meet other
// controls along an edge.
#pragma once

#include <QPainterPath>
#include <QRectF>

#include <array>

namespace Tamsel {

// Top-left, top-right, bottom-right, bottom-left radii, each held to half the shorter side.
QPainterPath CornerPath(const QRectF& rect, const std::array<double, 4>& radii);

}
