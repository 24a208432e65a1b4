// A pop-up menu's life from a button: closed with its owner window, and awaited until it is gone.
#pragma once

#include <qcoro/qcorotask.h>

class QMenu;
class QWidget;

namespace Tamsel {

class UiContext;

// UI thread only.
class MenuRun {
public:
    MenuRun() = delete;

    // The menu closes when its owner window closes or hides, so that no menu outlives its window.
    static void CloseWithOwner(QMenu& menu, QWidget& owner);
    // Opens the menu below the anchor (`MenuToggle::Open`), deletes it once it hides and completes
    // true after it is gone; false at once, the menu deleted later, when it did not open. The
    // anchor and the context outlive the call.
    static QCoro::Task<bool> OpenUntilGone(UiContext& context, QMenu& menu, QWidget& anchor);
};

}
