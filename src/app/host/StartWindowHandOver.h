// The start window as the window the hand-over opens documents in and brings forward.
#pragma once

#include "appcore/host/handover/HandOverWindow.h"
#include "host/StartWindow.h"

namespace Tamsel {

class StartWindowHandOver : public HandOverWindow {
public:
    explicit StartWindowHandOver(StartWindow& window) noexcept : window_(window) {}

    void OpenPath(const std::string& path) override;
    void Raise() override;
    void RestoreAndRaise() override;
    void ShowFailure(const std::string& text, const std::exception_ptr& failure) override;

private:
    StartWindow& window_;
};

}
