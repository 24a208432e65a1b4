// Small figures of the hint layers drawn once into images and copied wherever they are drawn again:
// a thousand antialiased circles with rings and glyphs take about ten times a frame's budget to
// draw one by one, and well under it to copy.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace Tamsel {

class HintStamps {
public:
    // Draws the figure around (0, 0) in canvas pixels. It must depend on nothing but its key.
    using Figure = std::function<void(QPainter&)>;

    // Draws the figure of `key` centred on `centre`; `reach` is how far its ink goes from the centre,
    // in canvas pixels. The copy is made for the third of a device pixel where the centre falls, so
    // it lies at most a sixth of a pixel off; a painter that turns or shears, or that does not paint
    // pixels, gets the figure drawn in place.
    void Draw(QPainter& painter, QPointF centre, std::uint32_t key, double reach, const Figure& figure);

private:
    // Per key and phase, at scale_ device pixels a canvas pixel.
    std::unordered_map<std::uint64_t, QImage> images_;
    double scale_ = 0;
};

}
