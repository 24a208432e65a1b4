// Keeps a control clipped to its rounded rectangle as it is resized.
#pragma once

#include <QObject>

class QWidget;

namespace Tamsel {

// Made on the control and owned by it.
class RoundedClip final : public QObject {
public:
    RoundedClip(QWidget& widget, double radius);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double radius_;
};

}
