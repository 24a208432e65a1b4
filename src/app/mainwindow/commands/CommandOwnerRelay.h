// The owner the window's command table is made with: the table comes before the parts whose
// commands it runs, so it asks this, which passes every question to the owner set once they exist.
#pragma once

#include "commands/IApplicationCommandOwner.h"

namespace Tamsel {

// UI thread only; the target outlives the relay's use. Before a target is set nothing may run.
class CommandOwnerRelay final : public IApplicationCommandOwner {
public:
    void Target(IApplicationCommandOwner& target) noexcept { target_ = &target; }

    bool CanCommand(const AppCommand& command, QWidget* window, bool fromKey) override
    {
        return target_ != nullptr && target_->CanCommand(command, window, fromKey);
    }
    QCoro::Task<> ExecuteCommand(const AppCommand& command, QWidget* window) override
    {
        return target_->ExecuteCommand(command, window);
    }
    QCoro::Task<> ExecuteRecentMenu(const std::string& entryId) override { return target_->ExecuteRecentMenu(entryId); }
    bool CancelCommand(QWidget* window) override { return target_ != nullptr && target_->CancelCommand(window); }
    bool ConsumeUnavailableRecordShortcut(const AppCommand& command, QWidget* window) override
    {
        return target_ != nullptr && target_->ConsumeUnavailableRecordShortcut(command, window);
    }
    void EndPanning() override
    {
        if (target_ != nullptr) {
            target_->EndPanning();
        }
    }
    void CancelGestures() override
    {
        if (target_ != nullptr) {
            target_->CancelGestures();
        }
    }

private:
    IApplicationCommandOwner* target_ = nullptr;
};

}
