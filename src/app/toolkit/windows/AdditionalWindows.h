// The registry of secondary windows: who made each window, which owner a modal one is shown over,
// the stack of modal windows, showing a dialog modally with its result, and centring over owners.
#pragma once

#include "toolkit/dialogs/DialogWindow.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class UiContext;

// UI thread only.
class AdditionalWindows {
public:
    // How the "data" window is shown: over its owner without being modal, the owner disabled meanwhile.
    struct BatchPresentation {
        QPointer<QWidget> Dialog;
        QPointer<QWidget> Owner;
        bool OwnerWasEnabled = true;
        bool Closed = false;
    };

    struct Registration {
        UiContext* Context = nullptr;
        std::string Id;
        // The owner the window is shown over while it is open as a modal window.
        QPointer<QWidget> Owner;
        std::shared_ptr<BatchPresentation> Batch;
        bool Modal = false;
        // The main window placed the window itself: never centred here.
        bool Positioned = false;
        // Centred since its showing was last prepared; a window whose showing the registry never
        // prepared stays where its maker put it.
        bool Centred = true;
    };

    // Installs the process's opening check (WindowOpeningCheck) on the application; later calls do
    // nothing.
    static void Initialize();

    static constexpr const char* BlockedMessage =
        "Окно не открыто: сначала закройте окно, которое уже открыто поверх.";

    // Records the window's registration for as long as the window exists, and centres it when it
    // opens after a prepared showing (Centre).
    static void Register(QWidget& window, UiContext& context, const std::string& id);
    // InvalidOperationError "Unregistered window: " + the class name for a window made otherwise.
    static Registration& Registered(const QWidget& window);
    // The registration, or none for a window made otherwise.
    static Registration* Find(const QWidget* window);

    // The top of the chain of visible modal windows open over the window, followed at most 16
    // levels deep; the window itself when none is open over it.
    static QWidget* Topmost(const UiContext& context, QWidget* window);
    // Brings the last visible modal window open over the owner to the front: true; false when none.
    static bool RaiseBlocker(const UiContext& context, const QWidget* owner);

    // Shows the dialog modally over the owner (none: over the whole application) and completes with
    // its result when it closes: none when it was closed without one. The "data" window is shown as
    // a batch presentation instead. Closing the owner closes the dialog first. When a modal window
    // is already open over the owner, that one comes to the front and the dialog, dropped unseen,
    // fails with InvalidDataError (BlockedMessage), which the caller's failure path shows. The
    // dialog is deleted once closed.
    static QCoro::Task<std::optional<std::string>> OpenAdditionalDialog(
        std::unique_ptr<DialogWindow> dialog, QWidget* owner);

    // The window a dialog of an application command should be shown over: the context's last
    // visible active window, else its last visible "home" window, else its one "editor" window
    // (InvalidOperationError when there is not exactly one).
    static QWidget* CommandOwner(const UiContext& context);
    // "close", "minimize" and "fullscreen" are refused for a window open modally over an owner.
    static bool BlocksWindowCommand(const QWidget& window, const std::string& commandId);
    // Native modal children of another platform's windows; never here.
    static bool HasMacModalChild(const QWidget& window);
    // The registered owner, else the window's parent window, else none.
    static QWidget* OwnerOf(const QWidget& window);

    // Asks every modal window of the editor's context, newest first, to close (their closing
    // handlers may refuse), then brings the editor to the front.
    static void ReturnToEditor(QWidget& editor);
    // Shows the "editor" window without owner, centred on its screen; any other window fails with
    // InvalidOperationError "Only the editor can be an independent primary window".
    static void ShowEditorRoot(QWidget& window);

    // Before a showing: the window will be centred again when it opens, and unless it is
    // Positioned it starts centred over its owner or on its screen.
    static void PrepareCentring(Registration& registration, QWidget& window, bool overOwner);
    // Once per prepared showing of a visible, registered window that is not Positioned: centred on
    // its visible, non-minimised owner, else on the working area, kept inside the working area.
    static void Centre(QWidget& window);
    // A visible window centred on its screen's working area.
    static void CentreOnScreen(QWidget& window);
};

}
