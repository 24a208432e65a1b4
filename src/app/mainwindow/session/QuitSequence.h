// The one way to end the program, behind closing the window, the commands "quit" and "quit-keep"
// and the desktop's requests to end: refused while busy, the input modes and pending input settled,
// each changed tab asked about or every tab kept for the next start, then the exit marker and the
// windows closed. A part of the main window beside the parts it settles.
#pragma once

#include "mainwindow/session/QuitRecovery.h"


#include <qcoro/qcorotask.h>

#include <memory>

namespace Tamsel {

class InlineTyping;
class LabelOutput;
class LayersPanel;
class PictureInsertion;
class PropertyInspector;
class ShellServices;
class TabRow;

// UI thread only; the services, the recovery and the parts outlive the part.
class QuitSequence {
public:
    // The parts a quit settles: the PDF step under way, a layer-row drag, every tab with its save
    // question, the typing on the label and the typed inspector values.
    struct Parts {
        LabelOutput& Output;
        PictureInsertion& Pictures;
        LayersPanel& Layers;
        TabRow& Tabs;
        InlineTyping& Typing;
        PropertyInspector& Inspector;
    };

    QuitSequence(ShellServices& services, QuitRecovery& recovery, Parts parts);

    // "quit" (keep false) asks about each changed tab, "quit-keep" keeps every open tab for the next
    // start without asking. Refused with the busy line while an action runs, silently while a field
    // composes or another quit runs; any refusal or failure leaves the program running as it was.
    // Once through, the window closes.
    QCoro::Task<> Request(bool keep);
    // A shutdown request that may ask the user: "quit" run as the menu runs it, for the window the
    // user is looking at.
    QCoro::Task<> RequestFromPlatform();
    // A shutdown nobody can answer: every tab kept for the next start without a question (typed
    // text and valid inspector values in it), then the windows close. False, the failure shown and
    // the program left running, when the tabs could not be kept.
    QCoro::Task<bool> Unattended();
    bool Running() const noexcept { return running_ > 0; }
    // The quit went through and the window may close.
    bool Finished() const noexcept { return finished_; }
    // What quitting asks of recovery: the window's own unless a test put another in its place.
    void SetRecovery(std::unique_ptr<QuitRecovery> recovery);

private:
    // The input modes cancelled and every pending input settled, as the flavour asks; false when
    // the user stopped it.
    QCoro::Task<bool> Settle(bool keep);
    // The marker written, the tabs' sessions closed, the other windows asked to close and this
    // window's closing posted.
    void Finish(bool keep);
    // A visible window's focused text field shows an input method's composition.
    static bool FieldComposing();
    QuitRecovery& Recovery();

    ShellServices& services_;
    QuitRecovery& recovery_;
    Parts parts_;
    std::unique_ptr<QuitRecovery> recoveryOverride_;
    // Quit sequences running: the user's, and a shutdown's that nobody answers beside it.
    int running_ = 0;
    bool finished_ = false;
    // Expires with the part: a quit that awaits a question stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
