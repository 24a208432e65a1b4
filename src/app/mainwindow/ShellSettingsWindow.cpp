// What the settings window asks of the editor: the settings in force, each change put in force and
// saved, the remembered printers and the updates block.
#include "mainwindow/TamselShell.h"

#include "appcore/printers/PrinterCatalog.h"
#include "appcore/targets/PrintTargetMemory.h"
#include "canvas/PaperCanvas.h"
#include "settings/SettingsWindow.h"
#include "updates/ShellUpdates.h"

namespace Tamsel {

QCoro::Task<> TamselShell::ShowSettings()
{
    co_await SettingsWindow::Show(context_, *this);
}

void TamselShell::ChangeTheme(const std::string& theme)
{
    settings_.theme = theme;
    ApplyRequestedTheme();
    SettingsSave();
}

void TamselShell::ChangeUnits(const std::string& units)
{
    ApplyUnits(units);
}

void TamselShell::ChangeCaptions(bool on)
{
    settings_.captions = on;
    ApplyButtonCaptions();
    SettingsSave();
}

void TamselShell::ChangeOutputWarnings(bool on)
{
    settings_.outputWarnings = on;
    SettingsSave();
}

bool TamselShell::Hints() const
{
    return canvas_->ShowHints;
}

void TamselShell::SetHints(bool on)
{
    SetZiverHints(on);
}

QCoro::Task<bool> TamselShell::SettleInspectorInput()
{
    return ResolveInspectorDraft();
}

std::string TamselShell::PrintTargetsPath() const
{
    return PrintTargetMemory::FilePath();
}

std::vector<Orvane::Print::PrinterDescription> TamselShell::SystemPrinters()
{
    return PrinterCatalog::List();
}

void TamselShell::RememberedPrinterForgotten()
{
    // No print queue shows in this window yet, so nothing is built again.
}

void TamselShell::SetSettingsRefresh(std::function<void()> refresh)
{
    settingsRefresh_ = std::move(refresh);
}

QWidget* TamselShell::UpdatesSettings(QWidget& settingsWindow)
{
    return updates_->UpdatesSettings(settingsWindow);
}

}
