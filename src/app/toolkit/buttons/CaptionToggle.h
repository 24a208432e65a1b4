// The text beside a toggle that switches it too, as a check box's own text does.
#pragma once

class QWidget;

namespace Tamsel {

class UButton;

class CaptionToggle {
public:
    CaptionToggle() = delete;

    // From now on a left release over the caption clicks the toggle while it is enabled; the
    // release is the caption's no more. The watch goes with the caption. UI thread only.
    static void Attach(QWidget& caption, UButton& toggle);
};

}
