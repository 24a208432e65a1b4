// A left press on a control runs an action and goes no further, whoever handled the press before;
// the control shows the hand pointer.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace Tamsel {

// Made on the control and owned by it.
class PressAction final : public QObject {
public:
    PressAction(QWidget& widget, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> action_;
};

}
