// What the command service asks of the window that owns the commands.
#pragma once

#include "commands/AppCommand.h"

#include <qcoro/qcorotask.h>

#include <string>

class QWidget;

namespace Tamsel {

// The main window implements it; tests use a recording owner. UI thread only.
class IApplicationCommandOwner {
public:
    virtual ~IApplicationCommandOwner() = default;

    // Whether the command may run now in the window; fromKey when a key chord asks.
    virtual bool CanCommand(const AppCommand& command, QWidget* window, bool fromKey) = 0;
    // Runs the command. CommandReportedException: it has shown its failure; CommandRefusedException:
    // another action runs; CancelledError: cancelled; anything else is shown by the dispatcher.
    virtual QCoro::Task<> ExecuteCommand(const AppCommand& command, QWidget* window) = 0;
    // Opens the document of the recent-documents entry with the id; an id no longer listed does
    // nothing.
    virtual QCoro::Task<> ExecuteRecentMenu(const std::string& entryId) = 0;
    // Escape: true when something was cancelled (a gesture, an inline edit, a picker).
    virtual bool CancelCommand(QWidget* window) = 0;
    // A chord the owner takes although its command cannot run.
    virtual bool ConsumeUnavailableRecordShortcut(const AppCommand& command, QWidget* window) = 0;
    // Canvas panning ends: Space let go, the window deactivated, an operating-system dialog.
    virtual void EndPanning() = 0;
    // An operating-system dialog opens or closes: the canvas gesture and any pending drag are cancelled.
    virtual void CancelGestures() = 0;
};

}
