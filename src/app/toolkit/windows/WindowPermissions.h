// What a window lets its user do with its frame: resize, minimise, maximise.
#pragma once

class QEvent;
class QWidget;

namespace Tamsel {

struct WindowPermissions {
    WindowPermissions() = delete;

    // Its minimum and maximum size differ in some direction.
    static bool Resizable(const QWidget& window);
    // Its flags carry the minimise button.
    static bool CanMinimise(const QWidget& window);
    // Its flags carry the maximise button and it is resizable.
    static bool CanMaximise(const QWidget& window);
    // An event of the window after which its permissions or state may read differently: Qt tells
    // no change of the size limits, so a show, resize or layout pass reads them again.
    static bool MayHaveChanged(const QEvent& event);
};

}
