// What the hand-over needs of the program's main window, so that it needs no windowing code.
#pragma once

#include <exception>
#include <string>

namespace Tamsel {

// Called on the UI thread only.
class HandOverWindow {
public:
    virtual ~HandOverWindow() = default;

    // Opens the label document in a tab of the window; fails as the window's own opening does.
    virtual void OpenPath(const std::string& path) = 0;
    // Brings the window to the foreground.
    virtual void Raise() = 0;
    // Restores a minimised window to its normal state, then brings it to the foreground.
    virtual void RestoreAndRaise() = 0;
    // Shows the failure dialog over the window, titled as an error, with the text; the failure,
    // when one is given, adds its details.
    virtual void ShowFailure(const std::string& text, const std::exception_ptr& failure) = 0;
};

}
