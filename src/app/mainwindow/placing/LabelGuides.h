// The guides of the label from the window's side: the toolbar's guides menu, the guide actions of
// the menus, the menu over a guide on the canvas, one guide added or edited in its dialog and a
// layout of guides made from columns, rows and margins. A part of the main window: each change of
// the label is one edit, and a dialog's result is dropped when the label was switched, reloaded or
// closed while it stood.
#pragma once

#include <QPointF>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace Tamsel {

class MyColorStore;
class ShellServices;

// UI thread only; the services outlive the part.
class LabelGuides {
public:
    // What the part needs of the main window.
    struct Shell {
        // The toolbar's "guides" button the menu opens under; none while the toolbar has none.
        std::function<QWidget*()> MenuButton;
        // Whether the menus let the command ("guide.visible", "guide.delete"...) run now.
        std::function<bool(const std::string& id)> MenuCan;
        // The user's colours the dialogs offer for the guides.
        std::function<MyColorStore&()> MyColors;
        // settings.json written again once the smart guides were switched.
        std::function<void()> SaveSettings;
    };

    LabelGuides(ShellServices& services, Shell shell);

    // The toolbar's guides menu: show, lock, smart guides, a new guide, a layout, delete, clear.
    // Opened at background priority; its actions run after it closed, on the label it was opened for.
    QCoro::Task<> Menu();
    // The menu "editor.guides.context" for the canvas's selected guide, at the point on the canvas.
    void OpenContextMenu(QPointF point);
    // "visible", "locked", "smart", "new", "layout", "delete" or "clear" on the open label; any
    // other action does nothing.
    QCoro::Task<> ExecuteAction136(std::string action);
    // One guide added, or the canvas's selected guide edited, in the guide dialog; a 1,001st guide
    // is refused before the edit.
    QCoro::Task<> Dialog(bool edit);
    // Guides laid out from columns, rows and margins and merged into the label's without doubling
    // a line.
    QCoro::Task<> LayoutDialog();

private:
    // A menu item's action, run once the menu has closed and only while `current` still holds.
    void RunAfterMenu(std::function<bool()> current, std::function<QCoro::Task<>()> action);

    ShellServices& services_;
    Shell shell_;
    // Expires with the part: a dialog that returns after the window went changes nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
