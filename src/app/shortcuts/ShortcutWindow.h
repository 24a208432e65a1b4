// The "Сочетания клавиш" window: the commands' key chords by section or by search, a new chord
// recorded for one command at a time, chords removed or returned to their defaults, and "Отмена"
// giving the profile back as it was at opening.
#pragma once

#include "commands/AppCommand.h"
#include "core/json/Json.h"
#include "shortcuts/ShortcutSessionState.h"
#include "toolkit/kit/DesignKit.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QKeyEvent;

namespace Tamsel {

class AppCommands;
class DialogWindow;
class RecycledRowsPanel;
class UButton;
class UField;
class UScroll;
class UZiver;
class UiContext;

// UI thread only. Made with `new`: it becomes its window's child and ends with it. The command
// service and the context must outlive the window. Every change is written at once through the
// command service; the window rebuilds its list whenever the service announces one.
class ShortcutWindow final : public QObject {
public:
    // The window "shortcuts", not yet shown, with the session the previous window of the run left.
    ShortcutWindow(AppCommands& commands, UiContext& context, const std::optional<ShortcutSessionState>& session);
    ~ShortcutWindow() override;

    DialogWindow& Window() const noexcept { return *window_; }
    // Hands the window over to whoever shows it; this object stays its child. Once only.
    std::unique_ptr<DialogWindow> Release();
    // Shows the window over the owner and completes, once it has closed, with the session to hand
    // to the next shortcuts window. Fails as AdditionalWindows::OpenAdditionalDialog does when a
    // modal window already stands over the owner.
    static QCoro::Task<ShortcutSessionState> Open(ShortcutWindow* shortcuts, QWidget* owner);

    ShortcutSessionState CaptureSession() const;
    // The command "find" gives it the keyboard focus.
    UField& SearchField() const noexcept { return *search_; }

    // The search text, trimmed.
    QString Query() const;
    // The listed commands matching the query, in the metadata's order.
    std::vector<AppCommand> Matches() const;
    // Rebuilds the section rows' state and the list.
    void Fill();
    // Fills again and keeps the scroll offset.
    void BindingsChanged();
    void ChooseSection(const std::string& section);
    void Select(const std::optional<std::string>& key, bool focus);
    // Left, Home, End, Up, Down and Right through the list; false when nothing was moved to.
    bool Navigate(int qtKey);

    void StartRecording(const std::string& id);
    // Every press while recording is taken; false only while nothing is being recorded.
    bool RecordKey(const QKeyEvent& event);
    bool CanAccept(const std::string& id, const CommandKeys& chords) const;
    void AcceptRecording();
    // Why the recorded chord cannot simply be saved; empty when it can, or nothing is recorded.
    std::string RecordNote(const AppCommand& command) const;
    // An empty list removes every chord; none returns the command to its defaults.
    void ChangeBinding(const std::string& id, const std::optional<CommandKeys>& chords);
    void ResetAll();
    void Cancel();
    void Done();

    const std::string& CurrentSection() const noexcept { return section_; }
    const std::optional<std::string>& SelectedKey() const noexcept { return selected_; }
    const std::optional<std::string>& RecordingId() const noexcept { return recordingId_; }
    const std::optional<CommandKeys>& Recorded() const noexcept { return recorded_; }
    QString Status() const;
    RecycledRowsPanel& List() const noexcept { return *list_; }
    UScroll& ListScroll() const noexcept { return *scroll_; }

    // The design token a row text is drawn in while its row is not selected.
    static constexpr const char* RowTokenProperty = "shortcutRowToken";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SectionRow {
        UButton* Button = nullptr;
        DesignKit::TokenText* Title = nullptr;
        DesignKit::TokenText* Count = nullptr;
    };
    // One entry of the list: a heading, a command row or the empty state.
    struct ListEntry {
        std::string Key;
        std::string CommandId;
        std::string Section;
    };

    QWidget* Layout();
    QWidget* SectionsPanel();
    QWidget* RightSide();
    QWidget* Footer();
    SectionRow MakeSectionRow(std::size_t index, const std::string& section);
    QWidget* MakeEntry(std::size_t index);
    QWidget* CommandLine(const AppCommand& command);
    QWidget* ActionButtons(const AppCommand& command);
    QWidget* KeyCapsRow(const AppCommand& command, const std::string& prefix);
    QWidget* RecordField(const AppCommand& command);
    QWidget* Heading(const std::string& section, bool first);
    QWidget* Empty();
    int CommandHeight(const AppCommand& command) const;
    // The row and its texts in the selected colours, or in their own.
    static void ShowSelected(UButton& row, bool selected);

    void KeyPreview(QKeyEvent& event, bool& handled);
    void SearchEdited(const QString& text);
    // True when a recording was stopped.
    bool StopRecording();
    void SetStatus(const QString& text);
    bool Blocked() const;
    void ScrollTo(QPointF offset);
    void Closed();
    void Unsubscribe();

    AppCommands& commands_;
    UiContext& context_;
    std::unique_ptr<DialogWindow> owned_;
    DialogWindow* window_;
    // None while the profile is blocked.
    std::optional<Orvane::Core::Json> snapshot_;
    std::string section_;
    std::optional<std::string> selected_;
    std::optional<std::string> recordingId_;
    std::optional<CommandKeys> recorded_;
    // The search text last seen, as typed.
    QString seenText_;
    std::map<std::string, SectionRow> sectionRows_;
    std::vector<ListEntry> entries_;

    UField* search_ = nullptr;
    QWidget* banner_ = nullptr;
    UScroll* scroll_ = nullptr;
    RecycledRowsPanel* list_ = nullptr;
    UZiver* status_ = nullptr;
    UButton* resetAll_ = nullptr;
    // The session's scroll offset, set once the window has opened.
    std::optional<QPointF> pendingOffset_;
    bool shown_ = false;
    bool subscribed_ = false;
    bool closed_ = false;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
