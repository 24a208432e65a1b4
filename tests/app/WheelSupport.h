// Wheel turns as the platform sends them, for tests of what scrolls.
#pragma once

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace WheelSupport {

// A turn at the widget's centre; a positive delta turns away from the user (scrolls up). Qt copies
// a wheel event per widget and propagates it only when it is spontaneous.
inline void SendWheel(QWidget& target, int delta = 120)
{
    const QPointF position(target.rect().center());
    QWheelEvent wheel(position, target.mapToGlobal(position), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(&target, &wheel);
}

}
