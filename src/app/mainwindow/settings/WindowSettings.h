// The user's settings as the main window keeps them: settings.json read while the window is built
// and written after every change, put in force on the canvas, the toolbar and the tool column (the
// rulers, the grid, the smart snapping, the units, the captions, the language); the on-label hints
// with their own view-badges.json; and the answers to what the settings window asks. A part of the
// main window, which it reaches only through what it is given.
#pragma once

#include "appcore/shell/ProgramSettings.h"
#include "appcore/shell/SettingsFile.h"
#include "settings/SettingsOwner.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class EditorArrangement;
class EditorToolbar;
class InlineTyping;
class ShellServices;
class ToolColumn;
class WindowTheme;

// UI thread only; the services and the parts given outlive the part. Every change puts the value in
// force first and then saves: a refused save fails the call and the value stays in force for the run.
class WindowSettings final : public SettingsOwner {
public:
    // What the part needs of the main window.
    struct Shell {
        // The unit labels of the inspector's length rows show the units in force.
        std::function<void()> ShowInspectorUnits;
        // The program updates' block for the settings window's rows; asked of the window, whose
        // updates end with its closing.
        std::function<QWidget*(QWidget& settingsWindow)> UpdatesBlock;
        // The window's auto-print loop.
        std::function<AutoPrintLoop&()> AutoPrint;
    };

    WindowSettings(ShellServices& services, WindowTheme& theme, InlineTyping& typing, EditorToolbar& toolbar,
        ToolColumn& tools, EditorArrangement& arrangement, Shell shell);

    // --- settings.json ---

    // The hints file and settings.json read and put in force, once, while the window is built: a
    // settings file that does not load shows in the error line and the defaults hold.
    void Load();
    // Writes the settings held here and by the canvas; the settings window's refresh runs first.
    void Save();
    const ProgramSettings& Settings() const noexcept override { return values_; }

    // --- The switches, each saved ---

    void ToggleRulers();
    void ToggleGrid();
    // The resolution the barcode quality strip checks against.
    void KeepQualityDpi(std::int32_t dpi);
    // "System", "Light" or "Dark", shown at once.
    void ChangeTheme(const std::string& theme) override;
    // Asks for light when dark shows and for dark otherwise, shows it and saves it.
    void CycleApplicationTheme();
    // Lengths shown in the units from here on: the canvas, its status line and the inspector.
    void ChangeUnits(const std::string& units) override;
    // "Единицы измерения" picked, after typing on the label ended keeping its text and typed
    // inspector values were settled: they were typed in the units in force.
    QCoro::Task<> SetUnits();
    void ChangeCaptions(bool on) override;
    void ChangeOutputWarnings(bool on) override;

    // --- The canvas's on-label hints, kept in view-badges.json beside the settings ---

    bool Hints() const override;
    // Switched on the canvas and kept in the hints file; a failure to keep it shows in the error
    // line and the switch holds for the run.
    void SetHints(bool on) override;
    std::string BadgesPath() const;

    // --- The settings window ---

    // Shows "Настройки" over the editor, or brings the open one forward; completes when it closed.
    QCoro::Task<> Show();
    QCoro::Task<bool> SettleInspectorInput() override;
    std::string PrintTargetsPath() const override;
    std::vector<Orvane::Print::PrinterDescription> SystemPrinters() override;
    void RememberedPrinterForgotten() override;
    void SetSettingsRefresh(std::function<void()> refresh) override;
    QWidget* UpdatesSettings(QWidget& settingsWindow) override;
    AutoPrintLoop* AutoPrint() override;

private:
    // Short captions under the toolbar and tool buttons while the "captions" setting is on, none
    // while it is off; the toolbar grows to make room.
    void ApplyCaptions();
    void LoadBadges();
    void SaveBadges();
    void RefreshSettingsWindow();

    ShellServices& services_;
    WindowTheme& theme_;
    InlineTyping& typing_;
    EditorToolbar& toolbar_;
    ToolColumn& tools_;
    EditorArrangement& arrangement_;
    Shell shell_;
    // settings.json in the profile folder; the hints file lies beside it.
    std::string path_;
    SettingsFile file_;
    ProgramSettings values_;
    // The open settings window's refresh, run first at every save of the settings and switch of
    // the hints; empty while none is open.
    std::function<void()> refresh_;
};

}
