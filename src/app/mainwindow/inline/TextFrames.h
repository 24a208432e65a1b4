// Text frames on the label: the fitting pass installed in every edit, the frame mode the canvas
// shows, and the frame mode the object menu sets for the selected texts. A part of the main window:
// it reaches the label and the canvas through the window's services.
#pragma once

#include <optional>
#include <string>

namespace Tamsel {

class ShellServices;

// UI thread only; the services outlive the part.
class TextFrames {
public:
    // Installs the fitting pass in the stage's edits and answers the canvas's frame mode asks.
    explicit TextFrames(ShellServices& services);

    // The frame mode of the visible element: true when it follows its text, false when fixed,
    // none for an element that is not a text or not there.
    std::optional<bool> FrameAuto(const std::string& id) const;
    // The selected texts that may be changed made automatic or fixed, in one edit.
    void SetFrameMode(bool automatic);

private:
    ShellServices& services_;
};

}
