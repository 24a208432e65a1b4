// Double-press detection on any control, in addition to the platform's own: two left presses in one
// window less than 500 ms and less than 5 units apart count, whatever click count the platform gives.
#pragma once

#include "toolkit/context/UiClock.h"

#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Tamsel {

class UiContext;

// One record of the last single press serves every attached control. UI thread only.
class DoubleClick {
public:
    DoubleClick() = delete;

    // Hears the left presses on the control and inside it before they reach their targets, handled
    // ones too; a press with Shift, Ctrl, Alt or the system key held is ignored. On a double press
    // `acted` is asked; when it answers true the press is handled and `afterwards` is posted to the
    // UI dispatcher. The detector lives as long as the control.
    static void Attach(UiContext& context, QWidget& control, std::function<bool()> acted, std::function<void()> afterwards);

    // The clock press times are read from; the system's steady clock unless a test gives its own.
    static void UseClock(std::shared_ptr<UiClock> clock);

private:
    struct Press {
        UiClock::TimePoint At;
        QPoint Position;
        QPointer<QWidget> Window;
    };
    static std::optional<Press>& Last();
    static std::shared_ptr<UiClock>& Clock();
};

}
