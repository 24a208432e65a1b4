// The "Обновления" block of the settings window: the installed version, the check by hand, the way
// to the popover and the automatic check switch.
#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <string>

namespace Tamsel {

class ShellUpdates;
class UButton;
class UpdateService;
class UpdatesOwner;

// Installs its refresh as the shell's refresh hook and removes it when the settings window closes
// or the block goes. UI thread only.
class UpdatesSettingsBlock final : public QWidget {
public:
    UpdatesSettingsBlock(UpdatesOwner& owner, UpdateService& service, QWidget& settingsWindow, ShellUpdates& shell);
    ~UpdatesSettingsBlock() override;

    bool Busy() const noexcept { return busy_; }
    // "latest", "offline" or empty: what the last check by hand found.
    const std::string& StatusWord() const noexcept { return statusWord_; }
    UButton& CheckButton() const noexcept { return *check_; }
    UButton& OpenButton() const noexcept { return *open_; }
    UButton& AutoCheckBox() const noexcept { return *autoCheck_; }
    // The status line's texts, joined by line feeds; empty while it shows nothing.
    QString StatusText() const;

    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> CheckByHand();
    void AddRow(const QString& label, QWidget* content);
    void StoreAutoCheck();
    void Unhook();

    UpdatesOwner& owner_;
    UpdateService& service_;
    ShellUpdates& shell_;
    QPointer<QWidget> settingsWindow_;
    UButton* check_;
    UButton* open_;
    UButton* autoCheck_;
    QWidget* statusLine_;
    bool busy_ = false;
    std::string statusWord_;
    bool hooked_ = false;
};

}
