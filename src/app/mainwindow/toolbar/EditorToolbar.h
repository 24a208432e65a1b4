// The main window's toolbar: its buttons, made by the window with their actions, laid into the
// strip of five groups between the update indicator and the settings button; the row as the user
// arranged it (order, hidden buttons); the row fitted to the window's width with "Ещё" for the
// rest; short captions under the icons. A part of the main window, which it reaches only through
// what it is given.
#pragma once

#include "appcore/shell/EditorLayout.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class DensityManager;
class GridLayout;
class ShellServices;
class UButton;

// UI thread only; the services and the density outlive the part.
class EditorToolbar {
public:
    EditorToolbar(ShellServices& services, DensityManager& density);

    // --- Building, before Build ---

    // A 32 × 32 icon button "editor.toolbar.<id>"; `document`: enabled only while a label is open.
    UButton* Add(const std::string& id, const QString& title, const std::string& icon, std::function<void()> action,
        bool document);
    // A disabled button whose work comes with a later part of the program, saying so in its title.
    UButton* AddUnbuilt(const std::string& id, const QString& title, const std::string& icon);
    // The bar: the indicator at the left, the row of the buttons given (null for a separator;
    // zoom and panel buttons regrouped at its end), the "settings" button at the right, and the
    // "theme" button kept out of sight for its commands. Made once.
    QWidget* Build(const std::vector<UButton*>& row, QWidget* indicator);

    // --- What the window and its tests reach ---

    // The button of the id, none for an id the toolbar lacks.
    UButton* Button(const std::string& id) const;
    // The strip in its order; a null entry stands for a separator.
    std::vector<QWidget*> Strip() const;
    QWidget& Root() const noexcept { return *root_; }
    // Buttons the user hid (element ids): the arrangement neither counts, shows nor lists them.
    std::set<std::string>& UserHidden() noexcept { return userHidden_; }
    void EnableDocumentButtons(bool documentOpen);
    // "rulers" and "grid" show the canvas's switches.
    void ShowDisplayOptions();

    // --- The row as the user arranged it ---

    // The row's buttons in order, the overflow button left out, each shown unless the user hid it.
    std::vector<ToolbarButtonState> CaptureOrder() const;
    // The stored list applied to the row as built (empty: the built-in row stays); a repeated id
    // fails with "Повторная кнопка панели".
    void RestoreOrder(const std::vector<ToolbarButtonState>& stored);
    // Picks a row button, then shows or hides it or moves it a place; `changed` runs after a change.
    QCoro::Task<> Customize(std::function<void()> changed);

    // --- The row fitted to the window's width ---

    // From here on the row follows the window's width: "Ещё" joins the row, its panel lies over
    // the window's grid.
    void FitToWidth(GridLayout& windowGrid);
    // Shows the buttons that fit the row; the rest wait behind "Ещё". Nothing before FitToWidth.
    void Arrange();
    // "Ещё": the buttons that do not show in the row, as a list over the window.
    void ShowOverflow();
    // Hides a shown overflow list: false when none showed.
    bool CloseOverflow();

    // Short captions under the buttons while `on`; the bar grows to make room.
    void ApplyCaptions(bool on);

private:
    // The row's children in order, separators and "Ещё" included.
    std::vector<QWidget*> RowChildren() const;
    // The row's children put in the order of the element ids, "" for each separator in turn.
    void PlaceRow(const std::vector<std::string>& row);
    void SetHidden(UButton& button, bool hidden);
    bool Compact() const;

    ShellServices& services_;
    DensityManager& density_;
    std::map<std::string, UButton*> buttons_;
    std::vector<UButton*> documentButtons_;
    std::vector<QWidget*> strip_;
    std::set<std::string> userHidden_;
    QWidget* root_ = nullptr;
    QWidget* row_ = nullptr;
    UButton* settings_ = nullptr;
    UButton* more_ = nullptr;
    GridLayout* windowGrid_ = nullptr;
    QPointer<QWidget> overflow_;
};

}
