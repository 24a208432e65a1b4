// The content of the update popover for the service's current state: heading, details (release
// notes, the download bar, a warning) and the state's buttons.
#pragma once

#include <functional>

class QWidget;

namespace Tamsel {

class UpdateService;
class UpdatesOwner;

// What the popover's buttons do beyond calling the service.
struct UpdatePopoverActions {
    std::function<void()> Close;
    std::function<void()> Restart;
    std::function<void()> InstallAtExit;
};

class UpdatePopover {
public:
    UpdatePopover() = delete;

    // The content for states 1 to 7, made without a parent: at least 358 wide in state 1, else 400.
    static QWidget* Content(UpdatesOwner& owner, UpdateService& service, const UpdatePopoverActions& actions);
};

}
