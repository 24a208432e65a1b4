// The check of the interface's resources that the start sequence makes before any window.
#pragma once

namespace Tamsel {

class InterfaceResources {
public:
    InterfaceResources() = delete;

    // Every interface icon, the built-in look's two files, the translation catalogue and the program's
    // icon file; fails with the first refusal (file, access or invalid-data failures for the start-up
    // error window).
    static void Validate();
};

}
