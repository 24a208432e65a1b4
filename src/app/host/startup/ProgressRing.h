// The spinning ring of a start-up window that waits: an open arc of 270° turning 12° every 40 ms.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace Tamsel {

// 24 × 24; it turns only while shown, so a ring no window shows costs no timer.
class ProgressRing final : public QWidget {
public:
    static constexpr int Size = 24;
    static constexpr int Step = 12;

    explicit ProgressRing(QColor colour, QWidget* parent = nullptr);

    int Angle() const noexcept { return angle_; }
    bool Turning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor colour_;
    QTimer timer_;
    int angle_ = 0;
};

}
