// The shortcuts window: making it, its session, filling the list, selection and keys.
#include "shortcuts/ShortcutWindow.h"

#include "commands/AppCommands.h"
#include "shortcuts/ShortcutSearch.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace Tamsel {
namespace {

// Runs the shortcuts window's state: the chosen section, the search text, the selected row and the
// scroll offset. Whatever changes that state or the bindings ends in Fill, which recomputes the
// section rows and the list entries from the command table and hands the entries' keys to the
// recycling list. Key presses go through KeyPreview, which offers them to the recording first,
// then handles Escape and list navigation. The constructor restores a previous session, and
// CaptureSession produces the next one while the widgets still exist.
constexpr int ShortcutWindowWidth = 920;
constexpr int ShortcutWindowHeight = 640;

// Holds the window's place among the service's listeners; the window removes it by its address.
struct ShortcutWindowListener {
    ShortcutWindow* Window;
    std::weak_ptr<const bool> Alive;

    void operator()() const
    {
        // The weak pointer expires with the window object's alive_ member, so a copy of this
        // listener that is called after the object is gone does nothing instead of using a
        // dangling Window.
        if (!Alive.expired()) {
            Window->BindingsChanged();
        }
    }
};

// The keypad flag is not in the mask, so an arrow key on the numeric keypad still counts as a
// press without modifiers.
bool ShortcutWindowModifiers(const QKeyEvent& event)
{
    return (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

}

// The order of steps matters. The session's section and query are stored before Layout, because
// the search field is created with seenText_; the signals are connected after it, because they
// need the widgets; and Fill comes last, when the widgets and the restored selection are both
// there.
ShortcutWindow::ShortcutWindow(
    AppCommands& commands, UiContext& context, const std::optional<ShortcutSessionState>& session)
    : commands_(commands),
      context_(context),
      owned_(Dialogs::Create(context, "shortcuts", "Сочетания клавиш", ShortcutWindowWidth, ShortcutWindowHeight)),
      window_(owned_.get()),
      snapshot_(commands.Shortcuts().Snapshot()),
      section_(ShortcutSearch::DefaultSection)
{
    setParent(window_);
    window_->setMinimumSize(760, 480);
    if (session) {
        const auto& sections = ShortcutSearch::Sections();
        const auto kept = std::find_if(sections.begin(), sections.end(), [&session](const std::string& section) {
            return std::find(session->Expanded.begin(), session->Expanded.end(), section) != session->Expanded.end();
        });
        // A session whose section is not in the list leaves the default section in place.
        if (kept != sections.end()) {
            section_ = *kept;
        }
        seenText_ = QString::fromStdString(session->Query);
    }

    StackLayout(window_)->addWidget(Layout());

    commands_.ShortcutsChanged.push_back(ShortcutWindowListener {this, alive_});
    subscribed_ = true;
    QObject::connect(window_, &QDialog::finished, this, [this] { Closed(); });

    search_->installEventFilter(this);
    QObject::connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { SearchEdited(text); });
    RoutedInput::Add(context_, *window_, RoutedKind::KeyDown, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) { KeyPreview(static_cast<QKeyEvent&>(event), routed.Handled); });

    if (session) {
        selected_ = session->Selected;
        // The minimum size set above bounds this, so a session that holds zero sizes opens at 760
        // by 480.
        window_->resize(static_cast<int>(session->Width), static_cast<int>(session->Height));
    }
    window_->installEventFilter(this);
    if (session) {
        // Held back until the first show event, because ScrollTo changes nothing while the window
        // is hidden.
        pendingOffset_ = session->Offset;
    }
    Fill();
}

// After Release the window deletes this object as its child, so the widgets may already be going.
// Unsubscribe therefore touches only the command service's list and this object's own flag.
ShortcutWindow::~ShortcutWindow()
{
    Unsubscribe();
    // Never shown: the window still held here goes without taking this object with it again.
    if (owned_) {
        setParent(nullptr);
    }
}

std::unique_ptr<DialogWindow> ShortcutWindow::Release() { return std::move(owned_); }

QCoro::Task<ShortcutSessionState> ShortcutWindow::Open(ShortcutWindow* shortcuts, QWidget* owner)
{
    // Taken as the window closes, while it is whole; the window and this object go soon after.
    auto session = std::make_shared<ShortcutSessionState>(shortcuts->CaptureSession());
    QObject::connect(&shortcuts->Window(), &QDialog::finished, shortcuts,
        [session, shortcuts] { *session = shortcuts->CaptureSession(); });
    // Nothing after this await may use the shortcuts pointer. The shared state outlives the window
    // and holds what the finished handler captured, or the capture made above if that handler
    // never ran.
    co_await AdditionalWindows::OpenAdditionalDialog(shortcuts->Release(), owner);
    co_return *session;
}

ShortcutSessionState ShortcutWindow::CaptureSession() const
{
    ShortcutSessionState session;
    session.Query = search_->text().toStdString();
    session.Expanded = {section_};
    session.Selected = selected_;
    session.Offset = QPointF(scroll_->horizontalScrollBar()->value(), scroll_->verticalScrollBar()->value());
    session.Width = window_->width();
    session.Height = window_->height();
    return session;
}

QString ShortcutWindow::Query() const { return search_->text().trimmed(); }

std::vector<AppCommand> ShortcutWindow::Matches() const
{
    return ShortcutSearch::Matches(commands_.Commands(), Query());
}

bool ShortcutWindow::Blocked() const { return commands_.Profile().Blocked(); }

// Rebuilds everything rather than patching it, so callers set section_, selected_ or the recording
// first and then call this. The search field and the scroll offset are left alone.
void ShortcutWindow::Fill()
{
    const std::vector<AppCommand> matches = Matches();
    const QString query = Query();
    const std::vector<AppCommand>& table = commands_.Commands();

    for (const std::string& section : ShortcutSearch::Sections()) {
        // The lookup throws for a section without a row; SectionsPanel made the rows from the same
        // Sections list, which keeps the two in step.
        SectionRow& row = sectionRows_.at(section);
        const auto count = std::count_if(
            matches.begin(), matches.end(), [&section](const AppCommand& command) { return command.Category == section; });
        // A search runs over all sections, so none is highlighted while there is a query.
        const bool selected = query.isEmpty() && section == section_;
        row.Button->SetSelected(selected);
        row.Title->SetToken(selected ? "SoftText" : (query.isEmpty() || count > 0 ? "Text" : "TextMuted"));
        row.Count->SetToken(selected ? "SoftText" : "TextMuted");
        row.Count->SetText(QString::number(count));
        // Without a query, a section that has no command with a reference id is hidden. During a
        // search every section stays, those with no match showing 0.
        const bool listed = !query.isEmpty() || std::any_of(table.begin(), table.end(), [&section](const AppCommand& command) {
            return !command.ReferenceID.empty() && command.Category == section;
        });
        row.Button->setVisible(listed);
    }

    std::vector<ListEntry> entries;
    for (const std::string& section : ShortcutSearch::Sections()) {
        if (query.isEmpty() && section != section_) {
            continue;
        }
        // Starting as true suppresses the heading when a single section is listed. In a search the
        // heading goes in just before a section's first match: two matches in one section and one
        // in another give five entries, and a section without matches gives none.
        bool headed = query.isEmpty();
        for (const AppCommand& command : matches) {
            if (command.Category != section) {
                continue;
            }
            if (!headed) {
                entries.push_back({"heading:" + section, "", section});
                headed = true;
            }
            entries.push_back({"command:" + command.Id, command.Id, section});
        }
    }
    if (entries.empty()) {
        entries.push_back({"empty", "", ""});
    }
    // The entries must be in place before the list gets its keys, because MakeEntry reads them by
    // index when the list asks for a row.
    entries_ = std::move(entries);
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const ListEntry& entry : entries_) {
        keys.push_back(entry.Key);
    }
    list_->Set(std::move(keys), [this](std::size_t index) { return MakeEntry(index); });

    if (selected_) {
        // Colours the new rows again without moving the focus, so typing in the search field goes
        // on undisturbed. A key that is not in the list simply marks no row.
        Select(selected_, false);
    }
    resetAll_->setEnabled(!Blocked() && commands_.Profile().AnyCustomized());
}

void ShortcutWindow::BindingsChanged()
{
    const QPointF offset(scroll_->horizontalScrollBar()->value(), scroll_->verticalScrollBar()->value());
    Fill();
    ScrollTo(offset);
}

void ShortcutWindow::ScrollTo(QPointF offset)
{
    // After the layout of the new list, and only while the window still shows.
    context_.Styles().Dispatcher().Post(UiPriority::Loaded, context_, window_, [this, offset] {
        if (window_->isVisible()) {
            scroll_->horizontalScrollBar()->setValue(static_cast<int>(offset.x()));
            scroll_->verticalScrollBar()->setValue(static_cast<int>(offset.y()));
        }
    });
}

// The section is stored before the search text is cleared, because clearing runs Fill through
// SearchEdited and that pass must already list the new section. The result of StopRecording is not
// needed, since the list is filled again in either case.
void ShortcutWindow::ChooseSection(const std::string& section)
{
    StopRecording();
    section_ = section;
    selected_ = "group:" + section;
    if (!Query().isEmpty()) {
        // Its change handler clears the selection and fills.
        search_->clear();
    }
    Fill();
    scroll_->verticalScrollBar()->setValue(0);
}

void ShortcutWindow::Select(const std::optional<std::string>& key, bool focus)
{
    selected_ = key;
    const auto [firstMade, endMade] = list_->CreatedRange();
    // Only rows that exist are recoloured; one created later takes its colours in CommandLine. The
    // start is raised to 0 before it serves as an unsigned index.
    for (std::ptrdiff_t index = std::max<std::ptrdiff_t>(firstMade, 0); index < endMade; ++index) {
        // Headings and the empty state are plain widgets, so the cast fails for them and they are
        // passed over.
        if (auto* row = dynamic_cast<UButton*>(list_->Row(static_cast<std::size_t>(index)))) {
            ShowSelected(*row, key && entries_[static_cast<std::size_t>(index)].Key == *key);
        }
    }
    if (focus && key) {
        list_->FocusKey(*key);
    }
}

void ShortcutWindow::ShowSelected(UButton& row, bool selected)
{
    row.SetSelected(selected);
    for (QWidget* child : row.findChildren<QWidget*>()) {
        // Texts made by ShortcutLabel remember their own token in this property. Children without
        // it, such as the texts of a record field, keep their colour in both states.
        const QVariant token = child->property(RowTokenProperty);
        if (auto* text = dynamic_cast<DesignKit::TokenText*>(child); text && token.isValid()) {
            text->SetToken(selected ? "SoftText" : token.toString().toStdString());
        }
    }
}

bool ShortcutWindow::Navigate(int qtKey)
{
    if (qtKey == Qt::Key_Left) {
        // Works with an empty list too, since it comes before the search for command rows.
        sectionRows_.at(section_).Button->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Positions of the command entries alone, so headings are stepped over. With a heading
    // followed by two commands this holds 1 and 2; Up from the second command goes from place 1 to
    // place 0, which is entry 1.
    std::vector<std::size_t> rows;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        if (!entries_[index].CommandId.empty()) {
            rows.push_back(index);
        }
    }
    if (rows.empty()) {
        return false;
    }
    const auto current = std::find_if(rows.begin(), rows.end(),
        [this](std::size_t index) { return selected_ && entries_[index].Key == *selected_; });
    const auto last = static_cast<std::ptrdiff_t>(rows.size()) - 1;
    // Minus one means that no listed command is selected; Up, Down and Right then take the first
    // one.
    const std::ptrdiff_t at = current == rows.end() ? -1 : current - rows.begin();
    std::ptrdiff_t target = 0;
    switch (qtKey) {
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = last; break;
    case Qt::Key_Up: target = at < 0 ? 0 : at - 1; break;
    case Qt::Key_Down: target = at < 0 ? 0 : at + 1; break;
    case Qt::Key_Right: target = std::max<std::ptrdiff_t>(at, 0); break;
    default: return false;
    }
    // Up on the first row and Down on the last stay where they are, and the key still counts as
    // used.
    target = std::clamp<std::ptrdiff_t>(target, 0, last);
    Select(entries_[rows[static_cast<std::size_t>(target)]].Key, true);
    return true;
}

void ShortcutWindow::KeyPreview(QKeyEvent& event, bool& handled)
{
    // Recording comes first, so that Escape or an arrow pressed during it reaches RecordKey and
    // neither closes the window nor moves the selection.
    if (!handled && RecordKey(event)) {
        handled = true;
        return;
    }
    // While text is being composed in the search field, Escape belongs to the composition and must
    // not cancel the window.
    if (handled || UField::Composing(search_)) {
        return;
    }
    if (event.key() == Qt::Key_Escape) {
        handled = true;
        Cancel();
        return;
    }
    if (AppCommands::Field(*window_) == nullptr && !ShortcutWindowModifiers(event) && Navigate(event.key())) {
        handled = true;
    }
}

void ShortcutWindow::SearchEdited(const QString& text)
{
    // A signal that repeats the known text must not drop the selection. The comparison uses the
    // text as typed, while the search itself uses the trimmed one.
    if (text == seenText_) {
        return;
    }
    seenText_ = text;
    selected_.reset();
    Fill();
}

// Watches the search field, the window and the command rows, and returns false throughout, so each
// event still reaches its widget.
bool ShortcutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == search_ && event->type() == QEvent::MouseButtonPress) {
        // A click into the search field ends a recording; the list is then rebuilt to put the key
        // caps back in place of the record field.
        if (StopRecording()) {
            BindingsChanged();
        }
        return false;
    }
    // Only the first show sets the focus and the offset; showing the window again later leaves the
    // user's place alone.
    if (watched == window_ && event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        search_->setFocus(Qt::OtherFocusReason);
        if (pendingOffset_) {
            ScrollTo(*std::exchange(pendingOffset_, std::nullopt));
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        // A row reached by Tab or a click is the selected one.
        for (std::size_t index = 0; index < entries_.size(); ++index) {
            if (list_->Row(index) == watched) {
                // Select with focus stores the key before it moves the focus, so the focus event
                // it causes finds the key equal here and does not select again.
                if (selected_ != entries_[index].Key) {
                    Select(entries_[index].Key, false);
                }
                break;
            }
        }
    }
    return false;
}

QString ShortcutWindow::Status() const { return status_->Text(); }

void ShortcutWindow::SetStatus(const QString& text) { status_->SetText(text); }

void ShortcutWindow::Closed()
{
    if (closed_) {
        return;
    }
    closed_ = true;
    // Done first, so that a change announced from here on no longer rebuilds the list of a closing
    // window.
    Unsubscribe();
    StopRecording();
}

void ShortcutWindow::Unsubscribe()
{
    // Both Closed and the destructor come here; the flag makes the second call do nothing.
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    std::erase_if(commands_.ShortcutsChanged, [this](const std::function<void()>& handler) {
        // Functions cannot be compared, so the stored listener is recovered by its type. Handlers
        // of another type give null and stay, as do those of another window.
        const auto* listener = handler.target<ShortcutWindowListener>();
        return listener != nullptr && listener->Window == this;
    });
}

}
