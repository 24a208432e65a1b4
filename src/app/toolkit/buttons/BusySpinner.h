// A small control that shows the spinner figure and keeps it turning.
#pragma once

#include "toolkit/context/UiTimer.h"

#include <QString>
#include <QWidget>

#include <string>

class QPainter;

namespace Tamsel {

class UiContext;

// 18 × 18. Repaints every 40 ms on the context's dispatcher while shown (attached), not at all
// while hidden; showing it again starts the repaints again.
class BusySpinner : public QWidget {
public:
    explicit BusySpinner(UiContext& context, QWidget* parent = nullptr);

    // A waiting row: a spinner and, 8 pixels after it, the context's secondary caption of the text
    // under the id, both centred on the row's height. Made without a parent for the caller to place.
    static QWidget* Line(UiContext& context, const std::string& id, const QString& text);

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
