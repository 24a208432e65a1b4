// Whether a window is large enough, and meant, to be maximised.
#pragma once

class QWidget;

namespace Tamsel {

struct WindowTitleZoom {
    WindowTitleZoom() = delete;

    static constexpr int ZoomWidth = 600;
    // The class a close-only dialog carries in its "classes" property (a list of texts).
    static constexpr const char* CloseOnlyClass = "close-only";
    static constexpr const char* ClassesProperty = "classes";

    // Resizable, the larger of its set width (0 while no size was set) and its minimum width at
    // least 600, and not a close-only dialog.
    static bool Applies(const QWidget& window);
};

}
