// The window "Замечания к данным" beside a note badge.
#include "datapanel/problems/DataNotesFlyout.h"

#include "appearance/styles/InterfaceStyles.h"
#include "datapanel/fields/FieldListParts.h"
#include "localization/CountWords.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/rows/DataRowLayout.h"
#include "toolkit/rows/HoverRow.h"
#include "toolkit/scrolling/UScroll.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamsel {

namespace {

using PanelTexts::DataNoteGroup;
using PanelTexts::NoteEntry;

constexpr int NotesWidth = 520;
// The upper limit of the list's height, not a fixed one: FitScroll makes the scroll lower when the
// groups need less.
constexpr int NotesScrollHeight = 360;

// Escape inside the notes closes them.
class NotesEscape final : public QObject {
public:
    // The watched widget is also the parent, so the filter is deleted with it and needs no owner
    // besides.
    NotesEscape(QWidget& content, std::function<void()> close)
        : QObject(&content)
        , close_(std::move(close))
    {
        content.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Key presses that a control inside does not use travel up to its parents, so the filter
        // on the card sees them too. Returning true ends the key's way here.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            close_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> close_;
};

QVBoxLayout* NotesStack(QWidget* host, QMargins margins, int spacing)
{
    auto* stack = new QVBoxLayout(host);
    stack->setContentsMargins(margins);
    stack->setSpacing(spacing);
    return stack;
}

// The Unicode marks that steer text direction: the single marks, the embeddings and overrides, and
// the isolates. They are format characters, so the test for control characters in SingleLine does
// not catch them.
bool DirectionMark(char16_t unit)
{
    return unit == 0x061C || unit == 0x200E || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

}

DataNotesFlyout::DataNotesFlyout(UiContext& context, Panel panel)
    : context_(context)
    , panel_(std::move(panel))
{
}

QString DataNotesFlyout::SingleLine(const std::string& text)
{
    QString line = DataRowLayout::CellText(QString::fromStdString(text));
    // Each unit is replaced by one space, so the length stays the same: "a", a right-to-left
    // override and "b" become "a b". A direction mark left in would reorder the text shown around
    // it.
    for (QChar& unit : line) {
        if (unit.category() == QChar::Other_Control || unit == QChar::LineSeparator || unit == QChar::ParagraphSeparator
            || DirectionMark(unit.unicode())) {
            unit = QLatin1Char(' ');
        }
    }
    return line;
}

QWidget* DataNotesFlyout::Content() const
{
    return open_ ? open_->Content() : nullptr;
}

void DataNotesFlyout::Close()
{
    if (open_) {
        // Hidden at once but deleted later, because Close also runs from the Escape filter and
        // from the button of an entry, both of which live inside this window and still have to
        // return.
        open_->hide();
        open_->deleteLater();
    }
    open_ = nullptr;
}

void DataNotesFlyout::Show(QWidget& anchor, const std::string& title, std::span<const DataNoteGroup> groups, std::int64_t count)
{
    // At most one notes window is open. Closing also clears open_, so that the FitScroll call
    // inside Build does not resize the old window.
    Close();
    QWidget* content = Build(title, groups, count);
    UPanel* surface = context_.Panel("editor.left.data.notes.popover", "Замечания к данным", content, "");
    surface->setFocusPolicy(Qt::StrongFocus);
    DesignKit::TokenBox* card = DesignKit::PopoverCard(context_, surface);
    // On the card, so that the keys of every control inside reach it.
    new NotesEscape(*card, [this] { Close(); });
    auto* flyout = new DesignKit::PlainFlyout(&anchor);
    flyout->setObjectName(QStringLiteral("editor.left.data.notes.flyout"));
    flyout->SetContent(card);
    open_ = flyout;
    // The point given is the top right corner of the badge in screen coordinates.
    flyout->ShowAt(anchor.mapToGlobal(QPoint(anchor.width(), 0)));
    // The window may be closed before the posted task runs, so the surface is held by a QPointer.
    // The height is fitted again once the window is shown, and the focus lets Escape reach the
    // card without a click first.
    QPointer<UPanel> focused(surface);
    context_.Styles().Dispatcher().Post(UiPriority::Normal, [this, focused] {
        if (focused) {
            FitScroll();
            focused->setFocus(Qt::PopupFocusReason);
        }
    });
}

void DataNotesFlyout::FitScroll()
{
    if (!scroll_ || !list_) {
        return;
    }
    // The scroll is as high as its open groups, up to its limit; the popup follows.
    list_->layout()->activate();
    // A list that needs 200 pixels gets 200, and one that needs 900 gets 360 and scrolls. The
    // layout is activated first so that its size hint counts a group just opened or closed.
    scroll_->setFixedHeight(std::min(NotesScrollHeight, list_->layout()->sizeHint().height()));
    if (open_) {
        open_->adjustSize();
    }
}

QWidget* DataNotesFlyout::Build(const std::string& title, std::span<const DataNoteGroup> groups, std::int64_t count)
{
    auto* content = new QWidget;
    // The width is fixed, which leaves 492 pixels between the side margins of 14. Only the height
    // changes as groups open and close.
    content->setFixedWidth(NotesWidth);
    QVBoxLayout* stack = NotesStack(content, QMargins(14, 12, 14, 12), 8);
    auto* heading = new DesignKit::TokenText(context_, "Text", QStringLiteral("Замечания к данным"), 13);
    heading->SetWeight(600);
    stack->addWidget(heading);
    // The count is the caller's and is not summed from the groups here.
    auto* subtitle = new DesignKit::TokenText(context_, "TextMuted",
        QString::fromStdString(title + " · " + std::to_string(count) + " " + CountWords::Word(count, "строка", "строки", "строк")), 12);
    subtitle->SetWrapping(true);
    stack->addWidget(subtitle);

    auto* list = new QWidget;
    QVBoxLayout* blocks = NotesStack(list, {}, 6);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        blocks->addWidget(GroupBlock(groups[i], i));
    }
    auto* scroll = new UScroll(context_, "editor.left.data.notes.scroll");
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetContent(list);
    stack->addWidget(scroll);
    // Both members must be set before FitScroll, which returns without doing anything while either
    // is null.
    scroll_ = scroll;
    list_ = list;
    FitScroll();

    auto* footer = new QWidget;
    auto* footerRow = new QGridLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->setColumnStretch(1, 1);
    // The groups are only a view of the caller's data, and saving happens later, so the link keeps
    // its own copy. It holds all entries, also those the window leaves out.
    std::vector<DataNoteGroup> saved(groups.begin(), groups.end());
    UButton* save = context_.Async("editor.left.data.notes.save", QStringLiteral("Сохранить список"),
        [this, title, saved = std::move(saved)]() { return panel_.Save(title, saved); }, std::nullopt, "link", "button");
    footerRow->addWidget(save, 0, 0);
    auto* printable = new DesignKit::TokenText(context_, "TextMuted", QStringLiteral("Печать доступна"), 12);
    footerRow->addWidget(printable, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    stack->addWidget(footer);
    return content;
}

QWidget* DataNotesFlyout::GroupBlock(const DataNoteGroup& group, std::size_t index)
{
    auto* block = new QWidget;
    QVBoxLayout* parts = NotesStack(block, {}, 0);
    // Only the first group starts open. The others show their header until they are clicked.
    const bool open = index == 0;

    auto* body = new QWidget;
    QVBoxLayout* lines = NotesStack(body, QMargins(18, 2, 0, 4), 2);
    auto* explain = new DesignKit::TokenText(context_, "TextMuted", QString::fromStdString(group.Explain), 12);
    explain->SetWrapping(true);
    lines->addWidget(explain);
    lines->addSpacing(4);
    for (std::size_t i = 0; i < group.Rows.size() && i < ShownEntries; ++i) {
        lines->addWidget(EntryRow(group.Rows[i], index));
    }
    // Tells how many entries were left out: a group with three more than ShownEntries says "И ещё
    // 3".
    if (group.Rows.size() > ShownEntries) {
        lines->addWidget(new DesignKit::TokenText(context_, "TextMuted",
            QString::fromStdString("И ещё " + std::to_string(group.Rows.size() - ShownEntries) + ". Полный список — «Сохранить список»."), 12));
    }

    auto* header = new QWidget;
    auto* columns = new QGridLayout(header);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setHorizontalSpacing(4);
    columns->setColumnStretch(1, 1);
    auto* chevron = new DesignKit::TokenText(context_, "TextMuted", open ? QStringLiteral("⌄") : QStringLiteral("›"), 13);
    chevron->setFixedWidth(14);
    auto* title = new DesignKit::TokenText(context_, group.Error ? "ErrorText" : "WarnText", QString::fromStdString(group.Title), 13);
    title->SetWeight(600);
    title->SetWrapping(true);
    // A group that concerns all rows says so in a word instead of giving a number.
    auto* entries = new DesignKit::TokenText(context_, "TextMuted",
        group.AllRows() ? QStringLiteral("все") : QString::number(static_cast<qulonglong>(group.Rows.size())), 12);
    columns->addWidget(chevron, 0, 0, Qt::AlignTop);
    columns->addWidget(title, 0, 1);
    columns->addWidget(entries, 0, 2, Qt::AlignTop);
    // The click handler holds the body and the chevron by QPointer and does nothing once either is
    // gone.
    QPointer<QWidget> shown(body);
    QPointer<DesignKit::TokenText> mark(chevron);
    auto* row = new HoverRow(context_, [this, shown, mark] {
        if (shown && mark) {
            shown->setVisible(!shown->isVisible());
            // Read after the switch, so the mark shows the new state. The scroll is fitted next,
            // because the list's height has changed.
            mark->SetText(shown->isVisible() ? QStringLiteral("⌄") : QStringLiteral("›"));
            FitScroll();
        }
    }, false, false);
    row->SetPadding(QMargins(4, 4, 4, 4));
    row->SetChild(header);
    row->setAccessibleName(QString::fromStdString(group.Title));
    parts->addWidget(row);
    parts->addWidget(body);
    // Hidden only once it has its parent: a widget shown without one becomes a window of its own.
    body->setVisible(open);
    return block;
}

QWidget* DataNotesFlyout::EntryRow(const NoteEntry& entry, std::size_t index)
{
    auto* grid = new QWidget;
    grid->setMinimumHeight(24);
    auto* columns = new QGridLayout(grid);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setHorizontalSpacing(8);
    columns->setColumnMinimumWidth(0, 86);
    columns->setColumnStretch(1, 1);
    // Splits at the first dash with spaces, and later ones stay in the second column. "Строка 12 —
    // нет кода" gives "Строка 12" and "нет кода". A text without such a dash, or one that begins
    // with it, goes whole into the first column.
    const std::size_t split = entry.Text.find(" — ");
    const bool parted = split != std::string::npos && split >= 1;
    auto* first = new DesignKit::TokenText(context_, "Text", SingleLine(parted ? entry.Text.substr(0, split) : entry.Text), 12);
    // The separator is 5 bytes long in UTF-8: two spaces and a dash of three bytes. The text is
    // cut as bytes before SingleLine turns the parts into QString, where the positions would
    // differ.
    auto* second = new DesignKit::TokenText(context_, "TextMuted", parted ? SingleLine(entry.Text.substr(split + 5)) : QString(), 12);
    // The same width as the column's minimum, so the second column starts at the same place in all
    // entries, although each has a grid of its own.
    first->setFixedWidth(86);
    for (DesignKit::TokenText* part : {first, second}) {
        FieldListParts::FitText(*part);
    }
    columns->addWidget(first, 0, 0, Qt::AlignVCenter);
    columns->addWidget(second, 0, 1, Qt::AlignVCenter);
    // An entry with a negative row number points to no row and gets no button. Nor does any entry
    // when no label is open at the time the window is built.
    if (entry.Row >= 0 && panel_.LabelOpen && panel_.LabelOpen()) {
        // Copied, because the entry belongs to the caller and may be gone when the button is
        // clicked.
        const std::int32_t row = entry.Row;
        // The group's index is part of the id, so the same row noted in two groups gives two
        // different ids.
        UButton* show = context_.Button("editor.left.data.notes.show." + std::to_string(index) + "." + std::to_string(row),
            QStringLiteral("Показать"), [this, row] {
                // The window goes before the row is shown. It is deleted later, so this handler
                // and its row number are still valid for the next call.
                Close();
                panel_.ShowRow(row);
            }, std::nullopt, "button", "link", 22);
        columns->addWidget(show, 0, 2, Qt::AlignVCenter);
    }
    return grid;
}

}
