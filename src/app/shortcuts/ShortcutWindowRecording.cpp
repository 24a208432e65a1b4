// Recording a chord for one command, and the changes the window writes: one command's chords, all
// defaults, and the profile given back on "Отмена".
#include "shortcuts/ShortcutWindow.h"

#include "commands/AppCommands.h"
#include "localization/R.h"
#include "localization/UiLanguage.h"
#include "shortcuts/RecordedChord.h"
#include "toolkit/dialogs/DialogWindow.h"

#include <QKeyEvent>

#include <exception>

namespace Tamsel {
namespace {

// Runs the recording of one new chord and writes binding changes to the shortcuts held by
// commands_. A recording lives in recordingId_ and recorded_: StartRecording sets the id,
// RecordKey fills the chord from key events, and AcceptRecording or StopRecording clears both.
// Writes that throw a std::exception become status text through this helper, and the method
// returns without its success steps.
QString ShortcutFailureText(const std::exception& failure) { return QString::fromStdString(R::Error(failure)); }

}

void ShortcutWindow::StartRecording(const std::string& id)
{
    const AppCommand* command = commands_.Find(id);
    if (command == nullptr || !CommandShortcuts::Editable(*command) || Blocked()) {
        return;
    }
    recordingId_ = id;
    recorded_.reset();
    selected_ = "command:" + id;
    commands_.ClearHeldKeys();
    // Starting again during a running recording does not pass through StopRecording, so the window
    // is removed first and then added.
    commands_.RemoveRecordingWindow(*window_);
    commands_.AddRecordingWindow(*window_);
    SetStatus(QString());
    BindingsChanged();
}

// Returns whether a recording was running. It does not call BindingsChanged; RecordKey and
// AcceptRecording do so after it.
bool ShortcutWindow::StopRecording()
{
    if (!recordingId_) {
        return false;
    }
    recordingId_.reset();
    recorded_.reset();
    commands_.ClearHeldKeys();
    commands_.RemoveRecordingWindow(*window_);
    return true;
}

bool ShortcutWindow::RecordKey(const QKeyEvent& event)
{
    if (!recordingId_) {
        return false;
    }
    const int key = event.key();
    // Only these four modifiers count, so keypad Enter, which Qt marks with KeypadModifier, is
    // still plain, while Ctrl+Enter goes on to RecordedChord::Of.
    const bool plain = (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (key == Qt::Key_Escape && plain) {
        StopRecording();
        BindingsChanged();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        // Without an acceptable chord, Enter is still consumed and the recording goes on.
        if (recorded_ && CanAccept(*recordingId_, *recorded_)) {
            AcceptRecording();
        }
        return true;
    }
    if (const auto chord = RecordedChord::Of(event)) {
        // A new chord replaces the previous one, so the recording holds at most one.
        recorded_ = CommandKeys {*chord};
        BindingsChanged();
    }
    return true;
}

bool ShortcutWindow::CanAccept(const std::string& id, const CommandKeys& chords) const
{
    const CommandShortcuts& shortcuts = commands_.Shortcuts();
    return shortcuts.Validate(id, chords).Allowed || shortcuts.CanReplace(id, chords).Allowed;
}

// Explains why the recorded chord cannot simply be assigned; an empty text means there is nothing
// to report. A refusal of replacement is checked first, because then confirming cannot take the
// chord either.
std::string ShortcutWindow::RecordNote(const AppCommand& command) const
{
    if (!recorded_) {
        return {};
    }
    const CommandShortcuts& shortcuts = commands_.Shortcuts();
    const ShortcutVerdict alone = shortcuts.Validate(command.Id, recorded_);
    if (alone.Allowed) {
        return {};
    }
    if (const ShortcutVerdict replacing = shortcuts.CanReplace(command.Id, *recorded_); !replacing.Allowed) {
        return replacing.Message;
    }
    const std::vector<AppCommand> conflicts = shortcuts.Conflicts(command.Id, *recorded_);
    if (conflicts.empty()) {
        return alone.Message;
    }
    // Names just the first conflict, even when there are several.
    return "Занято командой «" + UiLanguage::Text(conflicts.front().Title) + "». ✓ — заменить";
}

void ShortcutWindow::AcceptRecording()
{
    if (!recordingId_ || !recorded_) {
        return;
    }
    const std::string id = *recordingId_;
    const CommandKeys chords = *recorded_;
    try {
        // Replace is used only when plain assignment is refused, matching the two ways CanAccept
        // allows.
        if (commands_.Shortcuts().Validate(id, chords).Allowed) {
            commands_.Shortcuts().Assign(id, chords);
        } else {
            commands_.Shortcuts().Replace(id, chords);
        }
    } catch (const std::exception& failure) {
        // The recording stays, with its chord, so the user can try another.
        SetStatus(ShortcutFailureText(failure));
        return;
    }
    SetStatus(QString());
    StopRecording();
    BindingsChanged();
}

// No value brings back the command's original chords, while an empty list leaves it without a
// chord.
void ShortcutWindow::ChangeBinding(const std::string& id, const std::optional<CommandKeys>& chords)
{
    try {
        commands_.Shortcuts().Assign(id, chords);
    } catch (const std::exception& failure) {
        SetStatus(ShortcutFailureText(failure));
        return;
    }
    SetStatus(!chords ? QStringLiteral("Исходное сочетание возвращено.")
            : chords->empty() ? QStringLiteral("Назначение снято.")
                              : QString());
}

void ShortcutWindow::ResetAll()
{
    StopRecording();
    try {
        commands_.Shortcuts().Restore(std::nullopt);
    } catch (const std::exception& failure) {
        SetStatus(ShortcutFailureText(failure));
        BindingsChanged();
        return;
    }
    SetStatus(QString::fromStdString(UiLanguage::Text("Исходные сочетания возвращены.")));
}

void ShortcutWindow::Cancel()
{
    StopRecording();
    try {
        // Skips the write when the shortcuts already match the snapshot, so cancelling an
        // unchanged window cannot fail on it.
        if (!Blocked() && !commands_.Shortcuts().SnapshotMatches(snapshot_)) {
            commands_.Shortcuts().Restore(snapshot_);
        }
    } catch (const std::exception& failure) {
        // The window stays open with the profile as the failed write left it.
        SetStatus(ShortcutFailureText(failure));
        BindingsChanged();
        return;
    }
    window_->close();
}

// Writes nothing itself: AcceptRecording, ChangeBinding and ResetAll make their changes at once.
void ShortcutWindow::Done()
{
    StopRecording();
    window_->close();
}

}
