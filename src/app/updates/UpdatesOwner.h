// What the update indicator and its popover ask of the main window that holds them.
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class QWidget;

namespace Tamsel {

class UiContext;

// The main window implements it; tests use a recording owner. UI thread only.
class UpdatesOwner {
public:
    virtual ~UpdatesOwner() = default;

    // The window's context: its theme, its buttons and texts, and its interface-text translation.
    virtual UiContext& Context() = 0;
    // True while a print job runs: the program must not restart under it.
    virtual bool PrintingNow() const = 0;
    // The window's normal quit request: settles the open documents, then closes the window. The
    // user may refuse it; it ends (or fails) either way.
    virtual QCoro::Task<> RequestQuit() = 0;
    // True once the window is closing for good.
    virtual bool Closing() const = 0;
    // Puts the text in the window's status line.
    virtual void ShowStatus(const QString& text) = 0;
    // A new small warning sign, placed before warning texts; the caller owns it.
    virtual QWidget* WarnMark() = 0;
};

}
