// Counts the paint events of the widgets it is installed on as an event filter.
#pragma once

#include <QEvent>
#include <QObject>

class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};
