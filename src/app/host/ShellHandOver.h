// The main window as the window the hand-over opens documents in and brings forward.
#pragma once

#include "appcore/host/handover/HandOverWindow.h"
#include "mainwindow/TamselShell.h"

namespace Tamsel {

class ShellHandOver : public HandOverWindow {
public:
    explicit ShellHandOver(TamselShell& window) noexcept : window_(window) {}

    void OpenPath(const std::string& path) override;
    void Raise() override;
    void RestoreAndRaise() override;
    void ShowFailure(const std::string& text, const std::exception_ptr& failure) override;

private:
    TamselShell& window_;
};

}
