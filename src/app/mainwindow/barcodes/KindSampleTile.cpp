// A kind's sample tile, its frame in the theme's field line colour.
#include "mainwindow/barcodes/KindSampleTile.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/kit/TokenWatch.h"
#include "toolkit/context/UiContext.h"

#include <QPainter>

namespace Tamsel {

KindSampleTile::KindSampleTile(UiContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setFixedSize(TileWidth, TileHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A redraw is enough here, since paintEvent looks the frame colour up anew each time.
    new TokenWatch(context.Styles(), *this, [this] { update(); });
}

void KindSampleTile::SetPicture(QImage picture)
{
    picture_ = std::move(picture);
    update();
}

void KindSampleTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The half-pixel inset puts the centre of the 1-pixel pen on pixel centres, so the frame fills
    // exactly the tile's outermost pixels.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(rect(), Qt::white);
    if (!picture_.isNull()) {
        const QRectF inside = QRectF(rect()).adjusted(1, 1, -1, -1);
        // Inside the frame 62 by 30 remain. A 200 by 100 picture is limited by height, becomes 60
        // by 30 and is drawn from (2, 1).
        const QSizeF fitted = QSizeF(picture_.size()).scaled(inside.size(), Qt::KeepAspectRatio);
        const QRectF target(inside.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture_);
    }
    painter.setPen(QPen(QColor(QString::fromStdString(DesignTokens::Hex("FieldLine", DesignKit::Theme(context_)))), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
}

}
