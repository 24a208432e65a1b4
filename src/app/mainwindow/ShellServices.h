// What the main window gives each of its parts: the label's stage and canvas, the command table,
// the status and error line, one user action at a time, the window its dialogs open over, the
// settings and the profile folder. A part holds this and the parts it works with, never the window.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <string>

class QWidget;

namespace Tamsel {

class AppCommands;
class PaperCanvas;
class StageEditor;
class UiContext;
struct ProgramSettings;

// UI thread only; outlives every part it is given to.
class ShellServices {
public:
    virtual ~ShellServices() = default;

    virtual UiContext& Context() noexcept = 0;
    // The editor stage: the label, its selection, its edits and their notices.
    virtual StageEditor& Author() noexcept = 0;
    virtual PaperCanvas& Canvas() const noexcept = 0;
    // The window the part's dialogs and menus open over, and whose closing ends their posted work.
    virtual QWidget& Window() noexcept = 0;
    // The command service keys, menus and buttons run their commands through.
    virtual AppCommands& Commands() const noexcept = 0;
    virtual const ProgramSettings& Settings() const noexcept = 0;
    virtual const std::string& ProfileFolder() const noexcept = 0;

    // A line in the status line.
    virtual void ShowStatus(const QString& text) = 0;
    // A word in the error line, which stands in for the status line while it shows; empty hides it.
    virtual void ShowErrorLine(const QString& text) = 0;
    // The failure in the error line.
    virtual void Error(const std::exception_ptr& failure) = 0;
    // The error line's text; empty while none shows.
    virtual QString ErrorText() const = 0;
    // Clears the error line, runs the action and shows its failure.
    virtual void Run(const std::function<void()>& action) = 0;
    // The same for an action that runs on; nothing starts while another one runs.
    virtual QCoro::Task<> Execute(std::function<QCoro::Task<>()> action) = 0;
    // One command action at a time: a second one fails with CommandRefusedException; a failure
    // passes to the caller, the busy flag cleared after it too.
    virtual QCoro::Task<> ExecuteCommandAction(std::function<QCoro::Task<>()> action) = 0;
    // An action started by Execute or ExecuteCommandAction runs.
    virtual bool Busy() const noexcept = 0;
    // Every window-level control brought into line with the stage.
    virtual void Refresh() = 0;
    // The editor shown as the primary window, the windows that close on returning to it closed.
    virtual void ShowEditor() = 0;
    // Typed inspector values settled before the part changes the label another way: true when
    // nothing is left pending, false when the user chose to stay or settling failed.
    virtual QCoro::Task<bool> ResolveInspectorDraft() = 0;

protected:
    ShellServices() = default;
    ShellServices(const ShellServices&) = default;
    ShellServices& operator=(const ShellServices&) = default;
};

}
