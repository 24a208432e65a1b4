// A small control that shows the spinner figure and keeps it turning.
#pragma once

#include "toolkit/UiTimer.h"

#include <QWidget>

class QPainter;

namespace Tamsel {

class UiContext;

// 18 × 18. Repaints every 40 ms on the context's dispatcher while shown (attached), not at all
// while hidden; showing it again starts the repaints again.
class BusySpinner : public QWidget {
public:
    explicit BusySpinner(UiContext& context, QWidget* parent = nullptr);

protected:
    // The figure centred in the bounds, radius min(width, height) / 2 − 2, strokes 2 wide.
    virtual void Render(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ScheduleRepaint();

    UiContext& context_;
    UiTimer repaint_;
};

}
