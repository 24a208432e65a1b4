// The canvas's pointer cursors: the standard ones, and the resize and rotation cursors it draws
// from the interface icons.
#include "canvas/CanvasCursors.h"

#include "toolkit/icons/VectorIcons.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace Tamsel {

namespace {

    // The handles whose cursor stands across the element's axes.
    bool Across(int handle) { return handle == 1 || handle == 3 || handle == 4 || handle == 6; }

    // Corners 0–3 take the diagonal arrow and edges 4–7 the horizontal one; ResizeAngle then turns
    // it. For an element at 30 degrees, handle 5 gives the horizontal icon at 30 and handle 1 the
    // diagonal icon at 120.
    const char* ResizeIcon(int handle) { return handle >= 4 ? "resize-horizontal" : "resize-diagonal"; }

    double ResizeAngle(int handle, double rotation) { return Across(handle) ? rotation + 90 : rotation; }

}

// Map nodes stay put when others are added, so a returned reference holds until Retire.
const QCursor& CanvasCursors::Standard(Qt::CursorShape shape)
{
    return standard_.try_emplace(shape, QCursor(shape)).first->second;
}

QString CanvasCursors::ResizeKey(int handle, double rotation)
{
    // The shortest text that reads back as the same number.
    return QString::fromLatin1(ResizeIcon(handle)) + ':' + QString::number(ResizeAngle(handle, rotation), 'g', 17);
}

// A single slot is kept, so a call with another key or ratio overwrites the cursor behind the
// reference returned earlier. Angles are compared as written: 0 and 360 count as different.
const QCursor& CanvasCursors::Resize(int handle, double rotation, double ratio)
{
    const QString key = ResizeKey(handle, rotation);
    if (!resize_ || resize_->Key != key || resize_->Ratio != ratio) {
        resize_ = Drawn {key, ratio, Draw(ResizeIcon(handle), ResizeAngle(handle, rotation), ratio)};
        ++resizeDrawings_;
    }
    return resize_->Cursor;
}

const QCursor& CanvasCursors::Rotation(double ratio)
{
    if (!rotation_ || rotation_->Ratio != ratio) {
        rotation_ = Drawn {QStringLiteral("rotate-right:0"), ratio, Draw("rotate-right", 0, ratio)};
    }
    return rotation_->Cursor;
}

// References handed out before this become invalid; the drawing count is kept.
void CanvasCursors::Retire()
{
    standard_.clear();
    resize_.reset();
    rotation_.reset();
}

QCursor CanvasCursors::Draw(const char* icon, double angle, double ratio)
{
    // Rounded up so that a fractional ratio cuts nothing off: 26 at 1.25 gives 33 pixels. With the
    // ratio set on the bitmap, painting below is in units of the 26-wide square.
    const int pixels = static_cast<int>(std::ceil(Side * ratio));
    QPixmap bitmap(pixels, pixels);
    bitmap.setDevicePixelRatio(ratio);
    bitmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the bitmap is handed to the cursor.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const double middle = Side / 2.0;
        // Turns about the middle, (13, 13), which is also the centre of the icon's rectangle and
        // the hot spot, so the icon stays under the pointer at any angle.
        painter.translate(middle, middle);
        painter.rotate(angle);
        painter.translate(-middle, -middle);
        VectorIcons::Draw(painter, VectorIcons::Get("light", icon), QRectF(7, 7, 12, 12), QBrush(Qt::black));
    }
    return QCursor(bitmap, Side / 2, Side / 2);
}

}
