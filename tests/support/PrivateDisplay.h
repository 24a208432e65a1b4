// An X display of the test's own: Xvfb on a free display number with openbox managing its
// windows, so that windows get the window manager's frame and its close requests, as on a desktop.
#pragma once

#include "support/SpawnedProgram.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

class PrivateDisplay {
public:
    // Whether Xvfb is installed; without it there is no display to start.
    static bool Available();

    // Waits until the server answers and the window manager runs. A window manager that ends or
    // does not answer is started once more; a second failure is a std::runtime_error that holds
    // the window manager's own output. `manager` is openbox's command line unless a test of this
    // helper names another.
    explicit PrivateDisplay(const std::vector<std::string>& manager = {"openbox", "--sm-disable"});
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    ~PrivateDisplay();

    // ":N", for DISPLAY.
    const std::string& Name() const noexcept { return name_; }

    // The ids of the windows the window manager manages now ("0x…", as wmctrl prints them).
    std::vector<std::string> ManagedWindows() const;
    // Asks the window manager to close the window, as its close button or Alt+F4 would: the
    // window gets WM_DELETE_WINDOW.
    void RequestClose(const std::string& window) const;

private:
    // Whether the manager answered within the limit; one that did not is ended.
    bool StartManager(const std::vector<std::string>& manager, const std::string& outputFile);

    std::string name_;
    std::unique_ptr<SpawnedProgram> server_;
    std::unique_ptr<SpawnedProgram> manager_;
};

}
