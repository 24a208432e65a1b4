// Keeping a window that remembers no size of its own within its screen's working area.
#pragma once

#include <QSize>

#include <string>

class QWidget;

namespace Tamsel {

class WorkAreaFit {
public:
    WorkAreaFit() = delete;

    struct Limits {
        QSize Minimum;
        QSize Size;

        friend bool operator==(const Limits&, const Limits&) = default;
    };

    // Windows whose geometry is remembered place themselves.
    static bool Placed(const std::string& windowId);
    // The minimum and the size held to the working area (in device-independent pixels), its height
    // less 36 for the frame; an unset minimum (0) stays unset.
    static Limits Fit(Limits limits, QSize workArea);
    // Applies Fit on the window's screen; nothing for placed windows or without a screen.
    static void Apply(QWidget& window, const std::string& windowId);
};

}
