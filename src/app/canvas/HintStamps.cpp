// The copies are made in device pixels and put down with the painter's transform undone, so that
// they land on whole device pixels as they are, never resampled.
#include "canvas/HintStamps.h"

#include <QPaintEngine>
#include <QTransform>

#include <cmath>

namespace Tamsel {

namespace {

    // A copy per third of a device pixel each way: at most a sixth of a pixel off, and nine copies
    // of a figure to make, not sixteen, in the first frame.
    constexpr int StampPhases = 3;

    bool TakesStamps(const QPainter& painter, const QTransform& device)
    {
        const QPaintEngine* engine = painter.paintEngine();
        return engine && engine->type() == QPaintEngine::Raster && device.type() <= QTransform::TxScale
               && device.m11() == device.m22() && device.m11() > 0;
    }

}

void HintStamps::Draw(QPainter& painter, QPointF centre, std::uint32_t key, double reach, const Figure& figure)
{
    const QTransform device = painter.deviceTransform();
    const QTransform world = painter.worldTransform();
    if (!TakesStamps(painter, device)) {
        painter.translate(centre);
        figure(painter);
        painter.setWorldTransform(world);
        return;
    }
    const double scale = device.m11();
    if (scale != scale_) {
        images_.clear();
        scale_ = scale;
    }
    const QPointF at = device.map(centre);
    double left = std::floor(at.x());
    double top = std::floor(at.y());
    int phaseX = static_cast<int>(std::lround((at.x() - left) * StampPhases));
    int phaseY = static_cast<int>(std::lround((at.y() - top) * StampPhases));
    if (phaseX == StampPhases) {
        phaseX = 0;
        left += 1;
    }
    if (phaseY == StampPhases) {
        phaseY = 0;
        top += 1;
    }
    const int half = static_cast<int>(std::ceil(reach * scale)) + 1;
    QImage& image = images_[(static_cast<std::uint64_t>(key) << 8) | static_cast<std::uint64_t>(phaseX * StampPhases + phaseY)];
    if (image.isNull()) {
        image = QImage(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter stamp(&image);
        stamp.setRenderHint(QPainter::Antialiasing);
        stamp.translate(half + static_cast<double>(phaseX) / StampPhases, half + static_cast<double>(phaseY) / StampPhases);
        stamp.scale(scale, scale);
        figure(stamp);
    }
    // World times the device's own part is the device transform; this world cancels it.
    painter.setWorldTransform(device.inverted() * world);
    painter.drawImage(QPointF(left - half, top - half), image);
    painter.setWorldTransform(world);
}

}
