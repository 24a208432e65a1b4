// What the settings window (settings/SettingsWindow) asks of the editor beside the settings
// themselves: typed values settled, the remembered printers, the updates block and the auto-print
// loop; the open window's refresh runs at every save and switch of the hints.
#include "mainwindow/settings/WindowSettings.h"

#include "appcore/printers/PrinterCatalog.h"
#include "appcore/targets/PrintTargetMemory.h"
#include "mainwindow/ShellServices.h"
#include "settings/SettingsWindow.h"

namespace Tamsel {

QCoro::Task<> WindowSettings::Show()
{
    co_await SettingsWindow::Show(services_.Context(), *this);
}

QCoro::Task<bool> WindowSettings::SettleInspectorInput()
{
    return services_.ResolveInspectorDraft();
}

std::string WindowSettings::PrintTargetsPath() const
{
    return PrintTargetMemory::FilePath();
}

std::vector<Orvane::Print::PrinterDescription> WindowSettings::SystemPrinters()
{
    return PrinterCatalog::List();
}

void WindowSettings::RememberedPrinterForgotten()
{
    // No print queue shows in this window yet, so nothing is built again.
}

void WindowSettings::SetSettingsRefresh(std::function<void()> refresh)
{
    refresh_ = std::move(refresh);
}

void WindowSettings::RefreshSettingsWindow()
{
    if (refresh_) {
        refresh_();
    }
}

QWidget* WindowSettings::UpdatesSettings(QWidget& settingsWindow)
{
    return shell_.UpdatesBlock(settingsWindow);
}

AutoPrintLoop* WindowSettings::AutoPrint()
{
    return shell_.AutoPrint ? &shell_.AutoPrint() : nullptr;
}

}
