// Opening a menu from a button so that a second click on the button closes the menu instead of
// opening it again.
#pragma once

class QMenu;
class QWidget;

namespace Tamsel {

class UiContext;

// UI thread only. Each button keeps its record for as long as it lives.
class MenuToggle {
public:
    MenuToggle() = delete;

    // Opens the menu below the anchor, its left edge at the anchor's, and answers true. A press on
    // the button while its menu shows (or within 250 ms of its closing) closes the menu, and the
    // click that follows calls this within 400 ms of the release: that call is swallowed (false),
    // once. An anchor that is not a button always opens the menu. Times are on the context's
    // dispatcher clock.
    static bool Open(UiContext& context, QMenu& menu, QWidget& anchor);

    // Makes the menu the anchor's own: the menu attached to it before is closed and deleted later,
    // and the new one becomes the anchor's child, so that it goes with the anchor.
    static void Attach(QWidget& anchor, QMenu& menu);
};

}
