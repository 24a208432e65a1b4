// The program's small pop-up menus: one styled row per item, opened below a control or at the
// pointer, each replacing the one its control had before.
#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace Tamsel {

class UiContext;

// The id "-" is a separator. An id that begins with '#' is shown dimmed and cannot be chosen; its
// leading '#'s are left out of the caption's element id. A '#' anywhere else has no meaning.
struct LocalMenuItem {
    std::string Id;
    QString Title;
    std::function<void()> Action;
    bool Enabled = true;
};

// The shortcut text shown beside an item (empty: none). Text only: key chords go through the
// command service.
using LocalMenuShortcut = std::function<QString(const std::string& id)>;
// Whether an item is a check item, and checked.
using LocalMenuChecked = std::function<bool(const std::string& id)>;

// UI thread only; the context, owner and target must outlive the menu's use.
class LocalMenu {
public:
    LocalMenu() = delete;

    // Opens the menu below the target (a second press on a button target closes it) or at the
    // pointer, or at the global point `at` when one is given, and answers it: the target owns it
    // until its next menu replaces it. None when this is the click that follows the press that
    // closed the target's menu (MenuToggle).
    // Each row's caption is the styled element "<captionPrefix>.<id without its leading '#'s>".
    // With a shortcut provider (asked only for items that are not dimmed) the menu is at least 240
    // wide; with a checked test an item it says yes to is a checked check item.
    // Choosing an item runs its action only while the owner's window is shown, the target is in a
    // shown window and the guard (none: always) says yes, asked in that order. A failure of the
    // guard or the action is remembered and shown in the failure box over the owner while it is
    // shown.
    static QMenu* Open(UiContext& context, QWidget& owner, QWidget& target, const std::string& captionPrefix,
        std::vector<LocalMenuItem> items, std::function<bool()> guard, bool below, LocalMenuShortcut shortcuts = {},
        LocalMenuChecked checked = {}, std::optional<QPoint> at = std::nullopt);

    // The caption element id of an item.
    static std::string CaptionId(const std::string& captionPrefix, const std::string& itemId);
};

}
