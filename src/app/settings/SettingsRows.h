// The rows of an open settings window: one value row per setting, the hints check box, and the
// refresh that shows the values in force.
#pragma once

#include "localization/UiLanguage.h"
#include "settings/SettingPopup.h"
#include "toolkit/context/UiEvent.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;
class QWidget;

namespace Tamsel {

class DialogWindow;
class SettingsOwner;
class UButton;
class UiContext;

// Owned by the window; while the window is open it is the owner's settings refresh and follows the
// style engine's paint and the interface language. UI thread only.
class SettingsRows final : public QObject {
public:
    SettingsRows(UiContext& context, SettingsOwner& owner, DialogWindow& window);
    SettingsRows(const SettingsRows&) = delete;
    SettingsRows& operator=(const SettingsRows&) = delete;
    ~SettingsRows() override;

    // The vertical stack of the rows, for the window to place; other blocks append to it.
    QWidget* Panel() const noexcept { return panel_; }
    // Every value button shows its value's text in the interface language, the check box the hints.
    void RefreshValues();

private:
    using RowAction = std::function<QCoro::Task<>(UButton& anchor)>;
    struct ValueRow {
        QPointer<UButton> Button;
        std::function<std::string()> Text;
    };

    void AddValueRow(QVBoxLayout& rows, const std::string& key, const QString& caption,
        std::function<std::string()> text, RowAction action);
    void AddHintsRow(QVBoxLayout& rows);
    // The refresh and the subscriptions end with the window's closing.
    void Detach();

    // What each row's button does; the window may close while they wait.
    static QCoro::Task<> PickTheme(QPointer<SettingsRows> rows, QPointer<UButton> anchor);
    static QCoro::Task<> PickUnits(QPointer<SettingsRows> rows, QPointer<UButton> anchor);
    static QCoro::Task<> PickCaptions(QPointer<SettingsRows> rows, QPointer<UButton> anchor);
    static QCoro::Task<> PickWarnings(QPointer<SettingsRows> rows, QPointer<UButton> anchor);
    static QCoro::Task<> ForgetPrinter(QPointer<SettingsRows> rows, QPointer<UButton> anchor);
    // The row's popup over this window, or none when the window or the anchor has gone.
    static QCoro::Task<std::optional<std::string>> Popup(QPointer<SettingsRows> rows, QPointer<UButton> anchor,
        std::string key, std::vector<SettingChoice> choices, std::optional<std::string> current);

    UiContext& context_;
    SettingsOwner& owner_;
    QPointer<DialogWindow> window_;
    QWidget* panel_;
    std::vector<ValueRow> values_;
    QPointer<UButton> hints_;
    bool attached_ = true;
    UiEvent<>::Token paintApplied_ = 0;
    UiLanguage::HandlerToken languageChanged_ = 0;
};

}
