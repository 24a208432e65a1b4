// The parts of the shortcuts window: sections, search, list frame and footer, and the list's
// headings, command rows, key caps, record field and empty state.
#include "shortcuts/ShortcutWindow.h"

#include "commands/AppCommands.h"
#include "localization/UiLanguage.h"
#include "shortcuts/ShortcutKeyCaps.h"
#include "shortcuts/ShortcutSearch.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace Tamsel {
namespace {

// Builds the window's widgets in two stages. Layout makes the fixed frame once, with the sections,
// the search field, the list and the footer, and leaves pointers in the members that Fill and the
// key handling use later. Rows are made on demand: the list calls MakeEntry with an index into
// entries_, and the row is drawn from the state of that moment, meaning the recording, the
// selection and the profile. A row's cells are not updated in place; a change of binding or
// recording shows when the list is rebuilt.
constexpr const char* ShortcutColumns = "*,200,96,16";
constexpr int ShortcutRowHeight = 36;
// The first 36 pixels hold the cells, as the row sizes in CommandLine say, which leaves 24 for the
// note beneath them.
constexpr int ShortcutNotedRowHeight = 60;
constexpr int ShortcutControlHeight = 28;

QString ShortcutText(const std::string& text) { return QString::fromStdString(UiLanguage::Text(text)); }

// A key cap: the field's fill in a one-pixel outline that is two pixels deep at the bottom.
class ShortcutKeyCap final : public DesignKit::TokenBox {
public:
    ShortcutKeyCap(UiContext& context, const QString& cap) : TokenBox(context, "Field", std::string("FieldLine"), 5)
    {
        setFixedHeight(22);
        // As wide as it is high at the least, so a one-letter cap comes out square and longer
        // names grow sideways.
        setMinimumWidth(22);
        // The extra pixel at the bottom makes up for the deeper edge, so the text sits centred on
        // the cap's face.
        SetPadding(QMargins(6, 0, 6, 1));
        auto* text = new DesignKit::TokenText(context, "Text", cap, 12);
        text->SetAlignment(Qt::AlignHCenter);
        SetChild(text, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        TokenBox::paintEvent(event);
        if (!Border()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(*Border(), 1));
        // A one-pixel pen is centred on its path, so the half-pixel insets put the line on whole
        // pixels. The bottom goes in one pixel more to leave room for the second outline, which is
        // shifted down by one.
        const QRectF box = BoxRect().adjusted(0.5, 0.5, -0.5, -1.5);
        painter.setBrush(Qt::NoBrush);
        // Limits the second outline to the bottom corners. For a box from 0 to 22 with radius 5,
        // box ends at 20.5 and the clip runs from 15.5 to 22.5, so the shifted line at 21.5 is
        // drawn while the top and most of the sides keep a single line.
        painter.setClipRect(QRectF(box.left(), box.bottom() - Radius(), box.width(), Radius() + 2));
        painter.drawRoundedRect(box.translated(0, 1), Radius(), Radius());
    }
};

// A text of a command row in a design token's colour, found by its element id. Token texts, not
// styled labels: they measure in a fixed font, so a search can rebuild the list within a frame.
DesignKit::TokenText* ShortcutLabel(
    UiContext& context, const std::string& id, const QString& text, const char* token, double size)
{
    auto* label = new DesignKit::TokenText(context, token, text, size);
    label->setObjectName(QString::fromStdString(id));
    // ShowSelected reads this to give the text its own colour back when the row is no longer
    // selected.
    label->setProperty(ShortcutWindow::RowTokenProperty, QString::fromUtf8(token));
    // Without this a press on the text would stop at the label instead of reaching the row's
    // button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A reason takes the place of the action's text, so a disabled button tells why it is off.
void ShortcutTip(UButton& button, const std::string& text, const std::optional<std::string>& reason)
{
    button.setToolTip(reason ? QString::fromStdString(*reason) : ShortcutText(text));
}

}

// Called once, from the constructor. Each part stores the widgets that are needed later, so all
// three must be built before the constructor connects signals or calls Fill.
QWidget* ShortcutWindow::Layout()
{
    auto* top = new QWidget;
    auto* grid = new GridLayout(top);
    // A fixed width for the sections, one pixel for the divider, and the rest for the search and
    // the list.
    grid->SetColumns("260,1,*");
    grid->Add(SectionsPanel(), {0, 0});
    grid->Add(DesignKit::Divider(context_, true), {0, 1});
    grid->Add(RightSide(), {0, 2});

    auto* content = new QWidget;
    QVBoxLayout* whole = StackLayout(content);
    whole->addWidget(top, 1);
    whole->addWidget(DesignKit::Divider(context_, false));
    whole->addWidget(Footer());
    return context_.Panel("shortcuts.root", "Сочетания клавиш", content, "body");
}

QWidget* ShortcutWindow::SectionsPanel()
{
    auto* stack = new QWidget;
    QVBoxLayout* rows = StackLayout(stack, QMargins(10, 10, 10, 10), 2);
    const auto& sections = ShortcutSearch::Sections();
    for (std::size_t index = 0; index < sections.size(); ++index) {
        SectionRow row = MakeSectionRow(index, sections[index]);
        rows->addWidget(row.Button);
        // The map keeps plain pointers, while the widgets belong to the panel's widget tree. Fill
        // looks the rows up by these same section names.
        sectionRows_.emplace(sections[index], row);
    }
    // Takes up the spare height, so the rows stay together at the top, also when Fill hides some
    // of them.
    rows->addStretch(1);
    auto* scroll = new UScroll(context_, "shortcuts.sections.scroll");
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetContent(stack);
    return context_.Panel("shortcuts.sections", "Разделы", scroll, "body");
}

ShortcutWindow::SectionRow ShortcutWindow::MakeSectionRow(std::size_t index, const std::string& section)
{
    SectionRow row;
    row.Button = context_.Button("shortcuts.groups." + std::to_string(index), QString::fromStdString(section),
        [this, section] { ChooseSection(section); }, std::nullopt, "row", "", 32);
    // The button's own caption is switched off because the title and the count are laid out inside
    // it as separate texts.
    row.Button->ShowCaption = false;
    row.Button->StretchWidth = true;
    row.Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* place = new GridLayout(row.Button);
    place->SetColumns("*,Auto");
    place->setContentsMargins(12, 0, 12, 0);
    row.Title = new DesignKit::TokenText(context_, "Text", ShortcutText(section), 13);
    // A placeholder until the first Fill puts in the real count.
    row.Count = new DesignKit::TokenText(context_, "TextMuted", QStringLiteral("0"), 12);
    for (QWidget* part : {static_cast<QWidget*>(row.Title), static_cast<QWidget*>(row.Count)}) {
        // Presses on the title or the count go through to the button.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    place->Add(row.Title, {0, 0}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    place->Add(row.Count, {0, 1}, {QMargins(8, 0, 0, 0), ChildAlignment::End, ChildAlignment::Centre});
    return row;
}

QWidget* ShortcutWindow::RightSide()
{
    // Created with the restored query, so the first Fill already searches for it. The signal is
    // connected later, and nothing reacts to this initial text.
    search_ = context_.Field("shortcuts.search", "Поиск", seenText_, "");
    search_->SetSearch(true);
    search_->SetPlaceholder(ShortcutText("Поиск команды или сочетания"));
    search_->setFixedHeight(ShortcutControlHeight);

    auto* header = new QWidget;
    auto* headerGrid = new GridLayout(header);
    // The same column sizes as in the command rows, which keeps the two headings above their
    // cells. The action buttons' column and the 16-pixel margin after it have no heading.
    headerGrid->SetColumns(ShortcutColumns);
    for (const auto& [text, column] : {std::pair("Команда", 0), std::pair("Сочетание", 1)}) {
        auto* title = new DesignKit::TokenText(context_, "TextMuted", ShortcutText(text), 13);
        title->SetWeight(400);
        title->SetAlignment(column == 0 ? Qt::AlignLeft : Qt::AlignRight);
        headerGrid->Add(title, {0, column},
            {column == 0 ? QMargins(12, 0, 0, 0) : QMargins(8, 0, 8, 0), ChildAlignment::Stretch, ChildAlignment::Centre});
    }
    UPanel* headerPanel = context_.Panel("shortcuts.header", "Заголовки таблицы", header, "tableHeader");
    headerPanel->setFixedHeight(30);

    list_ = new RecycledRowsPanel(context_, 0, ShortcutRowHeight, true);
    scroll_ = new UScroll(context_, "shortcuts.scroll");
    scroll_->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll_->SetContent(context_.Panel("shortcuts.viewport", "Список горячих клавиш", list_, "body"));

    auto* framed = new QWidget;
    QVBoxLayout* frameStack = StackLayout(framed);
    frameStack->addWidget(headerPanel);
    frameStack->addWidget(DesignKit::Divider(context_, false));
    frameStack->addWidget(scroll_, 1);

    auto* side = new QWidget;
    QVBoxLayout* stack = StackLayout(side, QMargins(16, 16, 16, 12), 10);
    stack->addWidget(search_);
    // Looked at once, while the window is built; without a failure banner_ stays null.
    if (const auto& failure = commands_.Profile().LoadFailure()) {
        banner_ = new DesignKit::Banner(context_, true, QString::fromStdString(*failure));
        banner_->setObjectName(QStringLiteral("shortcuts.banner"));
        stack->addWidget(banner_);
    }
    stack->addWidget(DesignKit::ListFrame(context_, framed), 1);
    // The desktop's own chords reach it first: the program never sees them.
    auto* desktop = new DesignKit::TokenText(context_, "TextMuted",
        ShortcutText("Рабочий стол может перехватить Alt+F4, F11, Ctrl+Alt+T и сочетания с Super раньше программы."), 12);
    desktop->setObjectName(QStringLiteral("shortcuts.desktop-note"));
    desktop->SetWrapping(true);
    stack->addWidget(desktop);
    return side;
}

QWidget* ShortcutWindow::Footer()
{
    // Fill decides whether this button is enabled, since that depends on the profile at the time.
    resetAll_ = context_.Button("shortcuts.footer.reset-all", QStringLiteral("Вернуть исходные"),
        [this] { ResetAll(); }, std::string("reset"), "button", "", ShortcutControlHeight);
    resetAll_->setToolTip(ShortcutText("Вернуть исходные сочетания всем командам"));
    UButton* cancel = context_.Button("shortcuts.footer.cancel", QStringLiteral("Отмена"), [this] { Cancel(); },
        std::nullopt, "button", "", ShortcutControlHeight);
    UButton* done = context_.Button("shortcuts.footer.done", QStringLiteral("Готово"), [this] { Done(); },
        std::nullopt, "button", "primary", ShortcutControlHeight);
    for (UButton* button : {cancel, done}) {
        button->setMinimumWidth(88);
    }
    // Gives both buttons one width, so a longer translation of either keeps the pair even; 88
    // remains the lower bound.
    DesignKit::SameWidth({cancel, done});
    status_ = context_.Ziver("shortcuts.binding.status", QString(), "caption", std::string("Состояние"), "secondary");
    status_->setObjectName(QStringLiteral("shortcuts.binding.status"));
    // The text's own width is ignored, so a long status cannot push the buttons aside or widen the
    // window. The stretch below gives it whatever space is left.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* footer = new QWidget;
    footer->setFixedHeight(56);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(0);
    row->addWidget(resetAll_, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addWidget(status_, 1, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addWidget(cancel, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(done, 0, Qt::AlignVCenter);
    return footer;
}

// Called by the list for an index of the current entries. The kinds are told apart by order: the
// empty entry has no command id either, so it must be tested before headings.
QWidget* ShortcutWindow::MakeEntry(std::size_t index)
{
    const ListEntry& entry = entries_.at(index);
    if (entry.Key == "empty") {
        return Empty();
    }
    if (entry.CommandId.empty()) {
        return Heading(entry.Section, index == 0);
    }
    // Entries hold ids rather than pointers, so the command is looked up afresh each time; an id
    // that is no longer known gives no row.
    const AppCommand* command = commands_.Find(entry.CommandId);
    if (command == nullptr) {
        return nullptr;
    }
    QWidget* row = CommandLine(*command);
    // The filter selects this row when it gets the focus by Tab or by a click.
    row->installEventFilter(this);
    return row;
}

int ShortcutWindow::CommandHeight(const AppCommand& command) const
{
    // Only the row being recorded can be tall, and only while there is a note to show. An empty
    // recordingId_ equals no id.
    return recordingId_ == command.Id && !RecordNote(command).empty() ? ShortcutNotedRowHeight : ShortcutRowHeight;
}

QWidget* ShortcutWindow::CommandLine(const AppCommand& command)
{
    const std::string prefix = "shortcuts.command." + command.Id + ".cells";
    const QString title = ShortcutText(command.Title);
    const QString context = command.Context.empty() ? QString() : ShortcutText(command.Context);
    // The button's full text, although its caption is hidden: the title, the chord and, if there
    // is one, the context, as in "Title · Ctrl+S · Context".
    QString spoken = title + QStringLiteral(" · ") + QString::fromStdString(command.Display(false));
    if (!context.isEmpty()) {
        spoken += QStringLiteral(" · ") + context;
    }
    // Must have the same form as the key Fill stores in entries_, or the selection would never
    // match this row. The click handler copies it, because the command reference need not outlive
    // this call.
    const std::string key = "command:" + command.Id;
    UButton* row = context_.Button("shortcuts.command." + command.Id, spoken, [this, key] { Select(key, true); },
        std::nullopt, "row", "", CommandHeight(command));
    row->ShowCaption = false;
    row->StretchWidth = true;
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->setToolTip(context);

    auto* cells = new GridLayout(row);
    cells->SetColumns(ShortcutColumns);
    cells->SetRows("36,*");

    auto* caption = new QWidget;
    auto* captionLine = new QHBoxLayout(caption);
    captionLine->setContentsMargins(12, 0, 0, 0);
    captionLine->setSpacing(6);
    captionLine->addWidget(ShortcutLabel(context_, prefix + ".0", title, "Text", 13));
    if (commands_.Profile().Customized(command.Id)) {
        captionLine->addWidget(ShortcutLabel(context_, prefix + ".changed", ShortcutText("(изменено)"), "TextMuted", 12));
    }
    captionLine->addStretch(1);
    // Covers the whole caption line, including the empty stretch, so a press anywhere on it
    // selects the row.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    cells->Add(caption, {0, 0}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});

    const bool recording = recordingId_ == command.Id;
    // The recorded row shows the record field in place of its caps, in the same cell, so the
    // columns do not shift.
    cells->Add(recording ? RecordField(command) : KeyCapsRow(command, prefix), {0, 1},
        {QMargins(8, 0, 8, 0), ChildAlignment::End, ChildAlignment::Centre});
    cells->Add(ActionButtons(command), {0, 2}, {{}, ChildAlignment::End, ChildAlignment::Centre});

    if (recording) {
        if (const std::string note = RecordNote(command); !note.empty()) {
            auto* field = new DesignKit::FieldNote(context_);
            field->setObjectName(QString::fromStdString(prefix + ".note"));
            field->Error(ShortcutText(note));
            // Placed in the second grid row across the first two columns. CommandHeight asks
            // RecordNote the same question, so the space is there exactly when the note is.
            cells->Add(field, {1, 0, 1, 2}, {QMargins(12, 0, 8, 6), ChildAlignment::Stretch, ChildAlignment::Start});
        }
    }
    // Spans both grid rows and all four columns and sits at the end, so the line is at the bottom
    // of a 36-pixel row and of a 60-pixel one alike.
    cells->Add(DesignKit::Divider(context_, false), {0, 0, 2, 4}, {{}, ChildAlignment::Stretch, ChildAlignment::End});
    // Has to follow the cells, because it recolours the texts it finds inside the row. It is also
    // what marks a selected row that is created only when it is scrolled into view.
    ShowSelected(*row, selected_ == key);
    return row;
}

QWidget* ShortcutWindow::ActionButtons(const AppCommand& command)
{
    const bool editable = CommandShortcuts::Editable(command);
    const bool blocked = Blocked();
    // Why an edit control of this command is off, when it is.
    std::optional<std::string> fixed;
    // A command that cannot be edited at all gives its own reason, even when the profile is
    // blocked too.
    if (!editable) {
        fixed = CommandShortcuts::FixedReason(command);
    } else if (blocked) {
        // Relies on a blocked profile having a load failure to read; the value is taken without a
        // test.
        fixed = *commands_.Profile().LoadFailure();
    }
    // Copied for the click handlers, which run long after the command reference was passed in. The
    // helper below may refer to it, since it is used only within this call.
    const std::string id = command.Id;
    const auto iconButton = [this, &id](const std::string& prefix, const char* text, const char* icon,
                                std::function<void()> action) {
        UButton* button = context_.Button(prefix + id, QString::fromUtf8(text), std::move(action), std::string(icon),
            "icon", "", 24);
        button->setFixedWidth(24);
        return button;
    };

    auto* strip = new QWidget;
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    // Either branch below adds two buttons and the restore button follows, so the strip needs
    // three times 24 plus two gaps of 4, which is 80 of the column's 96 pixels.
    line->setSpacing(4);
    line->addStretch(1);
    if (recordingId_ == id) {
        // Validate judges the chord on its own, while CanAccept decides whether it may be saved
        // after all. When the first refuses and the second agrees, the button is enabled and
        // offers to replace.
        const bool refusedAlone = recorded_ && !commands_.Shortcuts().Validate(id, recorded_).Allowed;
        const char* acceptText = refusedAlone ? "Заменить" : "Сохранить";
        UButton* accept = iconButton("shortcuts.accept.", acceptText, "check", [this] { AcceptRecording(); });
        const bool acceptable = recorded_ && CanAccept(id, *recorded_);
        accept->setEnabled(acceptable);
        std::optional<std::string> acceptWhy;
        // With nothing recorded yet the tip asks for a chord. A recorded one that cannot be
        // accepted gives the same note as the line under the row.
        if (!recorded_) {
            acceptWhy = "Нажмите сочетание";
        } else if (!acceptable) {
            acceptWhy = RecordNote(command);
        }
        ShortcutTip(*accept, acceptText, acceptWhy);
        UButton* dismiss = iconButton("shortcuts.dismiss.", "Отменить", "close", [this] {
            // The list is rebuilt only if a recording was really stopped, so a second click
            // changes nothing.
            if (StopRecording()) {
                BindingsChanged();
            }
        });
        ShortcutTip(*dismiss, "Отменить", std::nullopt);
        line->addWidget(accept);
        line->addWidget(dismiss);
    } else {
        UButton* edit = iconButton("shortcuts.edit.", "Изменить сочетание", "open-in-editor",
            [this, id] { StartRecording(id); });
        edit->setEnabled(!fixed);
        ShortcutTip(*edit, "Изменить сочетание", fixed);
        UButton* remove = iconButton("shortcuts.remove.", "Снять назначение", "delete",
            [this, id] { ChangeBinding(id, CommandKeys {}); });
        const bool chorded = !command.Chords(false).empty();
        remove->setEnabled(!fixed && chorded);
        // The general reason comes before the local one: a fixed or blocked command says so, and
        // only an editable one can report that it has no chord.
        ShortcutTip(*remove, "Снять назначение", fixed ? fixed : chorded ? std::nullopt : std::optional<std::string>("Сочетание не назначено."));
        line->addWidget(edit);
        line->addWidget(remove);
    }
    const bool customized = commands_.Profile().Customized(id);
    UButton* restore = iconButton("shortcuts.restore.", "Вернуть исходное сочетание", "reset",
        [this, id] { ChangeBinding(id, std::nullopt); });
    // Needs both a profile that can be changed and a binding that differs from the default. Unlike
    // the remove button, it passes no list at all rather than an empty one.
    restore->setEnabled(!fixed && customized);
    ShortcutTip(*restore, "Вернуть исходное сочетание",
        fixed ? fixed : customized ? std::nullopt : std::optional<std::string>("Сочетание уже исходное."));
    line->addWidget(restore);
    return strip;
}

QWidget* ShortcutWindow::KeyCapsRow(const AppCommand& command, const std::string& prefix)
{
    const std::vector<std::string> caps = ShortcutKeyCaps::CommandCaps(command);
    DesignKit::TokenText* label = caps.empty()
        ? ShortcutLabel(context_, prefix + ".1", ShortcutText("Не назначено"), "TextMuted", 13)
        : ShortcutLabel(context_, prefix + ".1", QString::fromStdString(ShortcutKeyCaps::Joined(caps, "+")), "Text", 13);
    label->SetAlignment(Qt::AlignRight);
    // The visible text uses signs such as "↑" for some keys, so the accessible name takes the
    // command's own display text instead.
    label->setAccessibleName(caps.empty() ? ShortcutText("Не назначено") : QString::fromStdString(command.Display(false)));
    return label;
}

QWidget* ShortcutWindow::RecordField(const AppCommand& command)
{
    const bool noted = !RecordNote(command).empty();
    // The outline changes to the error colour exactly when there is a note, so the field and the
    // text beneath it agree.
    auto* box = new DesignKit::TokenBox(context_, "Field", std::string(noted ? "ErrorIcon" : "Focus"), 6);
    box->setObjectName(QString::fromStdString("shortcuts.command." + command.Id + ".cells.record"));
    box->setFixedHeight(ShortcutControlHeight);
    box->setMinimumWidth(120);
    box->setAccessibleName(ShortcutText("Нажмите сочетание"));
    box->SetPadding(QMargins(4, 0, 4, 0));
    auto* inside = new QWidget;
    auto* caps = new QHBoxLayout(inside);
    caps->setContentsMargins(0, 0, 0, 0);
    caps->setSpacing(3);
    if (recorded_) {
        // Needs a recorded list with at least one chord. Only the first is drawn, each cap as a
        // box of its own, unlike the joined text of an ordinary row.
        for (const std::string& cap : ShortcutKeyCaps::Caps(recorded_->front())) {
            caps->addWidget(new ShortcutKeyCap(context_, QString::fromStdString(cap)));
        }
    } else {
        caps->addWidget(new DesignKit::TokenText(context_, "TextMuted", ShortcutText("Нажмите сочетание"), 12));
    }
    box->SetChild(inside, Qt::AlignCenter);
    return box;
}

QWidget* ShortcutWindow::Heading(const std::string& section, bool first)
{
    auto* heading = new QWidget;
    heading->setObjectName(QString::fromStdString("shortcuts.heading." + section));
    // The first heading gets 8 pixels above it; later ones get 14, to set them apart from the rows
    // of the section before.
    QVBoxLayout* place = StackLayout(heading, QMargins(20, first ? 8 : 14, 0, 4));
    place->addWidget(new DesignKit::TokenText(context_, "TextMuted", ShortcutText(section), 12));
    return heading;
}

// Made through MakeEntry as the list's only entry, so the next Fill that finds a command replaces
// it and nothing has to be shown or hidden separately.
QWidget* ShortcutWindow::Empty()
{
    auto* empty = new QWidget;
    QVBoxLayout* stack = StackLayout(empty, QMargins(20, 48, 20, 20), 2);
    stack->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    stack->addWidget(DesignKit::EmptyIcon(context_, "empty-rows"), 0, Qt::AlignHCenter);
    auto* title = new DesignKit::TokenText(context_, "Text", ShortcutText("Ничего не найдено"), 14);
    title->SetWeight(600);
    title->SetAlignment(Qt::AlignHCenter);
    stack->addWidget(title);
    UZiver* hint = context_.Ziver("shortcuts.empty", QStringLiteral("Измените запрос: название команды или клавиши."),
        "caption", std::nullopt, "secondary");
    hint->setObjectName(QStringLiteral("shortcuts.empty"));
    stack->addWidget(hint, 0, Qt::AlignHCenter);
    return empty;
}

}
