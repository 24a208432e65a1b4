// The fitted picture's size and drawing.
#include "toolkit/dialogs/valueforms/FittedPicture.h"

#include <QPainter>

namespace Tamsel {

// Keeps one image and paints it in the middle of the widget. SetImage asks for a new layout as
// well as a repaint, because sizeHint follows the image's pixel size, and paintEvent works out the
// fitted size afresh from the widget's current size.
FittedPicture::FittedPicture(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FittedPicture::SetImage(QImage image)
{
    image_ = std::move(image);
    updateGeometry();
    update();
}

QSize FittedPicture::sizeHint() const { return image_.isNull() ? QSize(0, 0) : image_.size(); }

void FittedPicture::paintEvent(QPaintEvent*)
{
    if (image_.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    // Never enlarged: a small label stays sharp at its own pixels.
    const QSize shown = image_.size().scaled(image_.size().boundedTo(size()), Qt::KeepAspectRatio);
    // A very thin image can round down to zero on one side when scaled.
    if (shown.isEmpty()) {
        return;
    }
    // A 400 by 200 image in a 200 by 200 widget shrinks to 200 by 100 and starts at (0, 50).
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
}

}
