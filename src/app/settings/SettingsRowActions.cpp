// What the settings rows' buttons do: a menu of the row's values, then the chosen one put in force.
#include "settings/SettingsRows.h"

#include "appcore/targets/PrintTargetMemory.h"
#include "settings/RememberedPrinters.h"
#include "settings/SettingsOwner.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"

namespace Tamsel {

// Runs the settings rows' buttons: an action opens a menu through Popup, waits, and passes the
// chosen value to the SettingsOwner; a menu closed without a choice changes nothing. The rows and
// the button come as QPointer because either may be gone after a wait, so Popup checks them before
// it opens the menu and answers none if one has gone. The owner is held by reference across the
// waits and has to outlive them.
QCoro::Task<std::optional<std::string>> SettingsRows::Popup(QPointer<SettingsRows> rows, QPointer<UButton> anchor,
    std::string key, std::vector<SettingChoice> choices, std::optional<std::string> current)
{
    if (!rows || !rows->window_ || !anchor) {
        co_return std::nullopt;
    }
    co_return co_await SettingPopup::Show(
        rows->context_, *rows->window_, *anchor, std::move(key), std::move(choices), std::move(current));
}

QCoro::Task<> SettingsRows::PickTheme(QPointer<SettingsRows> rows, QPointer<UButton> anchor)
{
    if (!rows) {
        co_return;
    }
    // Taken before the wait, because rows must not be read afterwards without a new check.
    SettingsOwner& owner = rows->owner_;
    std::vector<SettingChoice> themes {{"System", "Как в системе"}, {"Light", "Светлая"}, {"Dark", "Тёмная"}};
    const std::optional<std::string> theme
        = co_await Popup(rows, anchor, "theme", std::move(themes), owner.Settings().theme);
    // Picking the value that is already checked calls ChangeTheme too; nothing is compared here.
    if (theme) {
        owner.ChangeTheme(*theme);
    }
}

QCoro::Task<> SettingsRows::PickUnits(QPointer<SettingsRows> rows, QPointer<UButton> anchor)
{
    if (!rows) {
        co_return;
    }
    SettingsOwner& owner = rows->owner_;
    // Typed values were typed in the units in force.
    if (!co_await owner.SettleInspectorInput()) {
        co_return;
    }
    std::vector<SettingChoice> choices {{"mm", "Миллиметры (мм)"}, {"cm", "Сантиметры (см)"}, {"in", "Дюймы"}};
    // The units are read after the inspector is settled, so the menu checks the ones in force when
    // it opens.
    const std::optional<std::string> units
        = co_await Popup(rows, anchor, "units", std::move(choices), owner.Settings().units);
    if (units) {
        owner.ChangeUnits(*units);
    }
}

QCoro::Task<> SettingsRows::PickCaptions(QPointer<SettingsRows> rows, QPointer<UButton> anchor)
{
    if (!rows) {
        co_return;
    }
    SettingsOwner& owner = rows->owner_;
    std::vector<SettingChoice> choices {{"icons", "Только значки"}, {"captions", "Значки и подписи"}};
    // The flag becomes a menu id here and is turned back below: "captions" means on, "icons" means
    // off.
    std::string current = owner.Settings().captions ? "captions" : "icons";
    const std::optional<std::string> shown
        = co_await Popup(rows, anchor, "captions", std::move(choices), std::move(current));
    if (shown) {
        owner.ChangeCaptions(*shown == "captions");
    }
}

QCoro::Task<> SettingsRows::PickWarnings(QPointer<SettingsRows> rows, QPointer<UButton> anchor)
{
    if (!rows) {
        co_return;
    }
    SettingsOwner& owner = rows->owner_;
    std::vector<SettingChoice> choices {{"on", "Показывать предупреждения"}, {"off", "Не показывать"}};
    std::string current = owner.Settings().outputWarnings ? "on" : "off";
    const std::optional<std::string> warnings
        = co_await Popup(rows, anchor, "warnings", std::move(choices), std::move(current));
    if (warnings) {
        owner.ChangeOutputWarnings(*warnings == "on");
    }
}

QCoro::Task<> SettingsRows::ForgetPrinter(QPointer<SettingsRows> rows, QPointer<UButton> anchor)
{
    // The window is checked here as well, since the message below opens over it without going
    // through Popup.
    if (!rows || !rows->window_) {
        co_return;
    }
    SettingsOwner& owner = rows->owner_;
    const std::string path = owner.PrintTargetsPath();
    const auto remembered = PrintTargetMemory::Read(path).All();
    if (remembered.empty()) {
        std::string text = "Нет запомненных принтеров";
        co_await Dialogs::Message(rows->context_, rows->window_, std::move(text), std::nullopt, "Понятно");
        co_return;
    }
    std::vector<Orvane::Print::PrinterDescription> printers;
    try {
        printers = owner.SystemPrinters();
    } catch (const std::exception&) {
        // Without the system's list the printers are named by their queues.
    }
    std::vector<SettingChoice> choices = RememberedPrinters::ForgetChoices(remembered, printers);
    // No current id is given, so no item is checked; the answer is the size key to forget.
    const std::optional<std::string> forgotten
        = co_await Popup(rows, anchor, "printers", std::move(choices), std::nullopt);
    if (!forgotten) {
        co_return;
    }
    // Storing no printer for the key drops its entry. This comes before the refresh, so the row
    // and the print queue are renewed after the change. The owner is told even when the rows have
    // gone during the wait.
    PrintTargetMemory::Store(*forgotten, std::nullopt, path);
    if (rows) {
        rows->RefreshValues();
    }
    owner.RememberedPrinterForgotten();
}

}
