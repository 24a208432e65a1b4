// The command service of the application's windows: the command table at run time, one dispatcher
// for keys, menus and buttons, the key handling of the attached windows, and the buttons' captions.
#pragma once

#include "commands/CommandShortcuts.h"
#include "commands/IApplicationCommandOwner.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QKeyEvent;

namespace Tamsel {

class UButton;
class UiContext;

// UI thread only; made once by the main window, which outlives it with its context.
class AppCommands {
public:
    enum class Outcome { Ran = 0, NotRun = 1, Cancelled = 2, Failed = 3 };

    // Builds the default table, opens the profile on the path and applies it, and offers itself
    // to the context as its command router.
    AppCommands(IApplicationCommandOwner& owner, UiContext& context, const std::string& profilePath);
    AppCommands(const AppCommands&) = delete;
    AppCommands& operator=(const AppCommands&) = delete;
    ~AppCommands();

    // "runtime/profile/shortcuts.json" of the private root.
    static std::string DefaultProfilePath();

    const std::vector<AppCommand>& Commands() const noexcept { return shortcuts_.Current(); }
    const AppCommand* Find(const std::string& id) const;

    // The title, with the Windows display of its first chord in brackets; the id for an unknown id.
    std::string Caption(const std::string& id) const;
    bool Can(const std::string& id, QWidget* window) const;
    // NotRun at once for an unknown id.
    QCoro::Task<Outcome> Invoke(const std::string& id, QWidget* window, std::string origin);
    // Opens the recent document with the entry id as the command "recent-open", available while
    // "open" is.
    QCoro::Task<Outcome> InvokeRecent(std::string entryId, QWidget* window, std::string origin);
    // Holds a command without Repeat to one run at a time, and shows an ordinary failure once.
    QCoro::Task<Outcome> Dispatch(std::string id, QPointer<QWidget> window, std::string origin,
        std::function<bool()> available, bool repeat, std::function<QCoro::Task<>()> action);

    // The text box holding the keyboard focus in the window, else its nearest text box ancestor.
    static QWidget* Field(const QWidget& window);

    // The command of a toolbar or home-window button key, and the tooltip-only mapping tried first.
    static std::optional<std::string> ButtonCommand(const std::string& key);
    static std::optional<std::string> TipCommand(const std::string& key);
    // The button's tooltip and accessible help from its command; unchanged without one.
    void DescribeButton(const std::string& key, UButton& button) const;
    // True when the key's command ran from the source's window; false leaves it to the caller.
    QCoro::Task<bool> RouteButton(const std::string& key, QWidget& source);

    // Key handling on the window until it closes or the service ends.
    void Attach(QWidget& window);
    // An operating-system dialog opens or closes.
    void NativePanelBoundary();
    // Windows in which a chord is being recorded run no command.
    void AddRecordingWindow(QWidget& window);
    void RemoveRecordingWindow(QWidget& window);
    std::size_t HeldKeys() const noexcept { return held_.size(); }
    // A window that starts or stops recording a chord lets go of the keys held so far.
    void ClearHeldKeys() noexcept { held_.clear(); }

    // --- Shortcuts ---
    CommandShortcuts& Shortcuts() noexcept { return shortcuts_; }
    const ShortcutProfile& Profile() const noexcept { return *profile_; }
    void ApplyShortcutProfile() { shortcuts_.Apply(); }
    // After every change: the table again, held keys let go, every live button described again.
    void ShortcutsApplied();
    // Called after every applied change, in subscription order.
    std::vector<std::function<void()>> ShortcutsChanged;

private:
    struct WindowWatch;

    void KeyDown(QWidget& window, QKeyEvent& event, const QWidget* receiver, bool& handled);
    void KeyUp(QKeyEvent& event);
    void Activated(QWidget& window);
    void Deactivated();
    void Closing(QWidget& window);
    void Closed(QWidget& window);
    void ClearHeldWhenNoWindow(bool activeToo);
    // The windows may outlive the service: nothing of it stays on them.
    void DetachWindows();
    const AppCommand* Chord(QWidget& window, Key logical, Key physical, std::int32_t modifiers) const;

    IApplicationCommandOwner& owner_;
    UiContext& context_;
    std::unique_ptr<ShortcutProfile> profile_;
    CommandShortcuts shortcuts_;
    // Identified by XKB keycode, or by Qt key where the platform gives none.
    std::set<std::int64_t> held_;
    std::set<std::string> running_;
    QPointer<QWidget> lastActive_;
    std::vector<QPointer<QWidget>> recording_;
    // One per attached window that is still open; each goes with its window.
    std::vector<QPointer<WindowWatch>> watches_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
