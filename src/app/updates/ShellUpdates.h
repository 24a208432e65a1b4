// The main window's side of the program's updates: the indicator in the top bar, its popover, the
// restart for a ready update and the refresh hook of the settings window's "Обновления" block.
#pragma once

#include "toolkit/kit/DesignKit.h"
#include "updates/UpdateIcon.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

namespace Tamsel {

class UpdateService;
class UpdatesOwner;

// Lives as long as the main window and follows the service from construction until it goes. The
// owner and the service must outlive it. UI thread only.
class ShellUpdates final {
public:
    ShellUpdates(UpdatesOwner& owner, UpdateService& service);
    ShellUpdates(const ShellUpdates&) = delete;
    ShellUpdates& operator=(const ShellUpdates&) = delete;
    ~ShellUpdates();

    // Makes the indicator (once) for the owner to place in its top bar, centred vertically with 10
    // to its left, and brings it up to the service's state.
    UpdateIcon* BuildUpdateIcon();
    UpdateIcon* Icon() const noexcept { return icon_; }

    // The indicator, the open popover and the settings block brought up to the service's state;
    // runs at every change of the service. The owner also calls it when a print job starts or
    // ends, so that the restart button follows.
    void SyncUpdates();

    void ToggleUpdatePopover();
    // Below the indicator; nothing without an indicator or in state 0.
    void ShowUpdatePopover();
    void CloseUpdatePopover();
    // The open popover's flyout, or none.
    QWidget* Popover() const noexcept { return flyout_; }

    // Quits so that the ready update is installed and the program started again; nothing while a
    // print job runs. The restart flag is cleared again when the quit did not go through.
    QCoro::Task<> RestartForUpdate();

    // The "Обновления" block of the settings window, for the caller to place in the window's rows;
    // while it exists it is refreshed at every change of the service.
    QWidget* UpdatesSettings(QWidget& settingsWindow);

    // One callback run at the end of every SyncUpdates; an empty one removes it.
    void SetRefreshHook(std::function<void()> hook);

private:
    void FillUpdatePopover();
    // The flyout closed and deleted at once, so that a new one may take its element ids.
    void DropFlyout();
    void InstallAtExit();

    UpdatesOwner& owner_;
    UpdateService& service_;
    std::uint64_t subscription_;
    QPointer<UpdateIcon> icon_;
    QPointer<DesignKit::PlainFlyout> flyout_;
    // The popover's stack, which holds the content of one state at a time.
    QPointer<QWidget> popoverStack_;
    std::function<void()> refreshHook_;
    // Cleared when the object goes, for the restart that outlives it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}
