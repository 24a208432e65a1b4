// The "Папка для автопечати" block of the settings window: auto-print on or off, the watched
// folder, the label and the label printer, and the loop's status line.
#pragma once

#include "appcore/autoprint/AutoPrintSettings.h"
#include "toolkit/kit/DesignKit.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>

namespace Tamsel {

class AutoPrintLoop;
class DialogWindow;
class UButton;
class UiContext;

// Installs its refresh as the loop's settings refresh and starts the loop; the refresh ends with
// the settings window's closing or the block's end. UI thread only.
class AutoPrintSettingsBlock final : public QWidget {
public:
    AutoPrintSettingsBlock(UiContext& context, AutoPrintLoop& loop, DialogWindow& settingsWindow);
    ~AutoPrintSettingsBlock() override;

    const AutoPrintSettings& Current() const noexcept { return settings_; }
    // The shown success and error lines; empty while hidden.
    QString OkLine() const;
    QString ErrorLine() const;

    // The check box, the two texts and the status line as the settings and the loop are now.
    void Refresh();

private:
    // The chosen item's text and its "Выбрать" link, 10 apart.
    QWidget* Pair(const std::string& key, DesignKit::TokenText*& text, std::function<QCoro::Task<>()> choose);
    // A caption in the 180-wide column and the control across the rest, or at its right end.
    void AddRow(const std::string& key, const QString& caption, QWidget* control, bool stretch);
    QCoro::Task<> ChooseFolder();
    QCoro::Task<> ChooseLabel();
    void Save(const AutoPrintSettings& changed);
    void Unhook();

    UiContext& context_;
    AutoPrintLoop& loop_;
    AutoPrintSettings settings_;
    UButton* enabled_ = nullptr;
    DesignKit::TokenText* folderText_ = nullptr;
    DesignKit::TokenText* labelText_ = nullptr;
    DesignKit::TokenText* okLine_ = nullptr;
    DesignKit::TokenText* errorLine_ = nullptr;
    bool hooked_ = false;
};

}
