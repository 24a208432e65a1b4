// A window's menu bar: a row of heading buttons, each opening its menu below it.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QMenu;
class QWidget;

namespace Tamsel {

class MenuCommandTable;
class UButton;
class UiContext;

// UI thread only; the context must outlive it. The bar is made without a parent for the window to
// place; the headings and their menus live in it, and it goes with this object.
class InterfaceMenus {
public:
    // Makes a new menu for each opening; the heading becomes its parent.
    using MenuFactory = std::function<QMenu*()>;
    using Availability = std::function<bool(const std::string& commandId)>;

    // The host is the window's control the bar serves.
    InterfaceMenus(UiContext& context, QWidget& host, std::string idPrefix);
    InterfaceMenus(const InterfaceMenus&) = delete;
    InterfaceMenus& operator=(const InterfaceMenus&) = delete;
    // The headings' actions reach this object: the bar cannot outlive it.
    ~InterfaceMenus();

    QWidget* Bar() const noexcept { return bar_; }

    // A heading "<prefix>.menu.<n>.heading" (n counts the headings before it) of family "button",
    // role "menuHeading", 24 high. Its click closes the menu it still has, makes a new one and opens
    // it below the heading, unless the click came from a press that closed the menu (MenuToggle).
    UButton* AddPopup(const QString& heading, MenuFactory factory);

    // Whether a command of the menus can run now; every command can until this is installed.
    void SetAvailability(Availability availability) { availability_ = std::move(availability); }
    bool Available(const std::string& commandId) const { return !availability_ || availability_(commandId); }

    // The table the headings' menus are made from, kept as long as the bar.
    MenuCommandTable& Keep(std::unique_ptr<MenuCommandTable> table);

private:
    void Open(UButton& heading, const MenuFactory& factory);

    UiContext& context_;
    std::string idPrefix_;
    QPointer<QWidget> bar_;
    Availability availability_;
    std::unique_ptr<MenuCommandTable> table_;
};

}
