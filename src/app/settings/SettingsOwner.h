// What the settings window asks of the editor window that shows it.
#pragma once

#include "appcore/shell/ProgramSettings.h"
#include "print/profiles/PrinterDescription.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class AutoPrintLoop;

// The editor window's settings (mainwindow/settings/WindowSettings) implement it; tests use a
// recording owner. UI thread only. Every change puts the new value in force first and then saves
// the settings; a refused save fails the call and the value stays in force for the run.
class SettingsOwner {
public:
    virtual ~SettingsOwner() = default;

    // The settings in force.
    virtual const ProgramSettings& Settings() const = 0;
    // "System", "Light" or "Dark", shown at once.
    virtual void ChangeTheme(const std::string& theme) = 0;
    // "mm", "cm" or "in", as the units command applies them after its question.
    virtual void ChangeUnits(const std::string& units) = 0;
    // Short captions under the toolbar and tool buttons, applied at once.
    virtual void ChangeCaptions(bool on) = 0;
    // Whether the checks before printing and export ask for confirmation.
    virtual void ChangeOutputWarnings(bool on) = 0;
    // The canvas's on-label hints; switching them is kept in their own file and refreshes the window.
    virtual bool Hints() const = 0;
    virtual void SetHints(bool on) = 0;

    // Values typed into the inspector and not applied yet are applied or dropped as the user answers,
    // and inline text editing ends keeping its text; false when the user cancelled.
    virtual QCoro::Task<bool> SettleInspectorInput() = 0;

    // runtime/profile/print-targets.json: the printer remembered for each label size.
    virtual std::string PrintTargetsPath() const = 0;
    // The system's printers; fails as the spooler does.
    virtual std::vector<Orvane::Print::PrinterDescription> SystemPrinters() = 0;
    // After a remembered printer was forgotten: the print queue, while it is shown, is built again.
    virtual void RememberedPrinterForgotten() = 0;

    // The settings window's refresh while it is open, an empty function once it closed. Every save of
    // the settings and every switch of the hints calls it first.
    virtual void SetSettingsRefresh(std::function<void()> refresh) = 0;

    // The program updates' block for the rows of the settings window, which it follows until the
    // window closes; none while the program has no updates block.
    virtual QWidget* UpdatesSettings(QWidget& settingsWindow) = 0;

    // The auto-print loop that the block "Папка для автопечати" sets up and follows; none hides the block.
    virtual AutoPrintLoop* AutoPrint() = 0;
};

}
