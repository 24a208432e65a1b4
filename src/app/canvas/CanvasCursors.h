// The canvas's pointer cursors: the standard ones, and the resize and rotation cursors it draws
// from the interface icons.
#pragma once

#include <QCursor>
#include <QString>

#include <map>
#include <optional>

namespace Tamsel {

// UI thread only. A drawn cursor is 26 × 26 with its hot spot in the middle; the resize cursor is
// drawn again only when its icon, angle or pixel ratio changes.
class CanvasCursors {
public:
    static constexpr int Side = 26;

    const QCursor& Standard(Qt::CursorShape shape);
    // The cursor of a resize handle (0–3 corners, 4–7 edge middles) of an element turned by
    // `rotation` degrees.
    const QCursor& Resize(int handle, double rotation, double ratio);
    const QCursor& Rotation(double ratio);
    // Forgets every cursor made.
    void Retire();

    // The icon and angle of a handle's cursor, as its key tells them.
    static QString ResizeKey(int handle, double rotation);
    // How often a resize cursor was drawn.
    int ResizeDrawings() const noexcept { return resizeDrawings_; }

private:
    struct Drawn {
        QString Key;
        double Ratio = 0;
        QCursor Cursor;
    };

    static QCursor Draw(const char* icon, double angle, double ratio);

    std::map<Qt::CursorShape, QCursor> standard_;
    std::optional<Drawn> resize_;
    std::optional<Drawn> rotation_;
    int resizeDrawings_ = 0;
};

}
