// The source rows and the empty card, and the row actions that show only with their row.
#include "datapanel/SourceRows.h"

#include "datapanel/DashedBox.h"
#include "datapanel/TableFiles.h"
#include "sources/LabelSources.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/HoverRow.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace Tamsel {
namespace {

// The row's actions are opaque while the pointer is over the row or the focus is inside it.
class ActionsShowing final : public QObject {
public:
    // Watches the row and the controls inside the actions, and sets the opacity anew at each
    // change of pointer or focus. Only the controls that exist now are found, so the strip must be
    // complete before this is made. The row owns this object as its parent, and the strip takes
    // over the effect.
    ActionsShowing(QWidget& row, QWidget& actions)
        : QObject(&row)
        , row_(row)
        , effect_(new QGraphicsOpacityEffect(&actions))
    {
        // Opacity is used instead of hiding, since a hidden widget would give up its place in the
        // layout and could not take the keyboard focus that is meant to reveal it.
        actions.setGraphicsEffect(effect_);
        row.installEventFilter(this);
        for (QWidget* control : actions.findChildren<QWidget*>()) {
            control->installEventFilter(this);
        }
        Sync();
    }

protected:
    // Only the row's own Enter and Leave change pointerOver_; those of a button merely bring the
    // opacity up to date, so moving from one button to another does not count as leaving the row.
    // The event is then passed on unconsumed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &row_ && (type == QEvent::Enter || type == QEvent::Leave)) {
            pointerOver_ = type == QEvent::Enter;
        }
        if (type == QEvent::Enter || type == QEvent::Leave || type == QEvent::FocusIn || type == QEvent::FocusOut) {
            // On FocusOut the widget that loses the focus is named, so that it cannot count as
            // focused. When Tab moves from one button to the next, the FocusIn of the second one
            // sets the opacity again.
            Sync(type == QEvent::FocusOut ? watched : nullptr);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Sync(const QObject* losing = nullptr)
    {
        QWidget* focus = QApplication::focusWidget();
        // isAncestorOf is false for the widget itself, so focus on the row alone does not reveal
        // the actions; it has to be on something inside.
        const bool focused = focus != nullptr && focus != losing && row_.isAncestorOf(focus);
        effect_->setOpacity(pointerOver_ || focused ? 1.0 : 0.0);
    }

    QWidget& row_;
    QGraphicsOpacityEffect* effect_;
    bool pointerOver_ = false;
};

DesignKit::TokenText* SourceRowText(UiContext& context, const char* token, const std::string& text, double size)
{
    return new DesignKit::TokenText(context, token, QString::fromStdString(text), size);
}

}

// The panel's callbacks carry out what the rows offer: selecting a source, opening its menu and
// choosing new sources. The rows keep no selection themselves and are told at building whether
// they are selected.
SourceRows::SourceRows(UiContext& context, LabelSources& sources, TableFiles& files, Panel panel)
    : context_(context)
    , sources_(sources)
    , files_(files)
    , panel_(std::move(panel))
{
}

// Builds the strip of an optional refresh button followed by the menu button. Without a
// refreshTitle the refresh action is dropped unused. The strip has no parent yet, so the caller
// has to put it into a layout.
QWidget* SourceRows::RowActions(const std::string& suffix, const std::optional<QString>& refreshTitle,
    std::function<QCoro::Task<>()> refresh, std::function<void(UButton& anchor)> more)
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const auto iconButton = [](UButton* button, const QString& tip) {
        button->setFixedSize(26, 26);
        button->setToolTip(tip);
        return button;
    };
    if (refreshTitle) {
        row->addWidget(iconButton(context_.Async("editor.left.data.source.refresh." + suffix, *refreshTitle,
                                      std::move(refresh), "refresh-dual", "", "icon"),
            *refreshTitle));
    }
    // The action is handed the button itself as the menu's anchor.
    auto anchor = std::make_shared<QPointer<UButton>>();
    // Read before the lambda below moves `more` away; afterwards the function's state would no
    // longer tell whether there was a menu.
    const bool hasMenu = static_cast<bool>(more);
    UButton* menu = context_.Button("editor.left.data.source.more." + suffix, QStringLiteral("Ещё"),
        [anchor, more = std::move(more)] {
            // The slot is filled only after the button is made, as the action has to exist first.
            // The QPointer turns null when the button is deleted, and the action then does
            // nothing.
            if (*anchor && more) {
                more(**anchor);
            }
        },
        "more", "icon");
    *anchor = menu;
    // A row without a menu keeps the button, disabled, so the strips have the same right edge.
    menu->setEnabled(hasMenu);
    menu->setToolTip(hasMenu ? QStringLiteral("Ещё") : QStringLiteral("Ещё — В разработке"));
    // iconButton sets the tooltip itself, so it is handed the one just chosen; another text here
    // would overwrite it.
    row->addWidget(iconButton(menu, menu->toolTip()));
    return strip;
}

// Gathers what depends on the source's id and type, then leaves the layout to SourceCardRow. A
// table linked to Google gets that refresh title even if it also has a file path; a table with
// neither, and a source of another type, gets no refresh button.
HoverRow* SourceRows::SourceRow(const std::string& id, const std::string& type, const std::string& icon,
    const QString& title, const std::vector<std::string>& lines, const std::optional<std::string>& problem,
    QWidget* trailing, bool selected)
{
    const std::string suffix = WindowKit::Short(id);
    std::optional<QString> refreshTitle;
    const std::optional<std::string> path = type == "table" ? files_.TableFilePath(id) : std::nullopt;
    // A shop is refreshed from its marketplace, which the program does not reach yet.
    if (type == "table" && sources_.GoogleLink(id)) {
        refreshTitle = QStringLiteral("Обновить из Google Таблицы");
    } else if (path) {
        refreshTitle = QStringLiteral("Обновить из файла");
    }
    // The task holds its own copy of the id: the row may be rebuilt while it runs.
    QWidget* actions = RowActions(suffix, refreshTitle, [this, id] { return files_.RefreshTableFile(id, false); },
        [this, id, type](UButton& anchor) { panel_.OpenMenu(anchor, type, id); });
    // The callbacks hold this object's address, so it must outlive the rows it makes. The id is
    // copied into them, since the caller's string may be gone by the time of a click.
    HoverRow* row = SourceCardRow(icon, title, lines, problem, actions, trailing, [this, id] { panel_.Select(id); }, selected);
    if (path) {
        row->setToolTip(QString::fromStdString(*path));
    }
    return row;
}

// Lays out the tile on the left and a column of texts on the right: the title line, the given
// lines, then the problem if there is one. `actions` is dereferenced below and must not be null,
// while `trailing` may be. Both end up inside the row through the layouts.
HoverRow* SourceRows::SourceCardRow(const std::string& icon, const QString& title, const std::vector<std::string>& lines,
    const std::optional<std::string>& problem, QWidget* actions, QWidget* trailing, std::function<void()> select,
    bool selected)
{
    auto* grid = new QWidget;
    auto* columns = new QGridLayout(grid);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setHorizontalSpacing(8);
    // As wide as the tile asked for below, so the titles of all rows start at the same place.
    columns->setColumnMinimumWidth(0, 32);
    columns->setColumnStretch(1, 1);
    columns->addWidget(sources_.SourceTile(icon, 32, 18), 0, 0, Qt::AlignVCenter);

    auto* stack = new QWidget;
    auto* texts = new QVBoxLayout(stack);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    auto* top = new QWidget;
    auto* topRow = new QGridLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->setSpacing(0);
    // The title takes the spare width, which pushes the actions and the trailing widget to the
    // right edge.
    topRow->setColumnStretch(0, 1);
    auto* titleText = new DesignKit::TokenText(context_, "Text", title, 13);
    topRow->addWidget(titleText, 0, 0, Qt::AlignVCenter);
    topRow->addWidget(actions, 0, 1, Qt::AlignVCenter);
    if (trailing != nullptr) {
        topRow->addWidget(trailing, 0, 2, Qt::AlignVCenter);
    }
    texts->addWidget(top);
    for (const std::string& line : lines) {
        texts->addWidget(SourceRowText(context_, "TextMuted", line, 12));
    }
    if (problem) {
        texts->addWidget(SourceRowText(context_, "ErrorText", *problem, 12));
    }
    columns->addWidget(stack, 0, 1, Qt::AlignVCenter);

    auto* row = new HoverRow(context_, std::move(select), selected, false);
    row->SetPadding(QMargins(5, 8, 5, 8));
    row->SetMargin(QMargins(8, 2, 8, 2));
    row->SetChild(grid);
    row->setAccessibleName(title);
    // Made last, when the strip holds all its buttons and sits inside the row. The pointer is not
    // kept because the row, as the parent, deletes the object.
    new ActionsShowing(*row, *actions);
    return row;
}

// The card for a panel without sources: two centred texts and a button inside a dashed box. The
// box comes back without a parent, for the caller to place.
QWidget* SourceRows::EmptySources()
{
    auto* stack = new QWidget;
    auto* texts = new QVBoxLayout(stack);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    auto* title = new DesignKit::TokenText(context_, "Text", QStringLiteral("Данные не подключены"), 12);
    title->SetWeight(600);
    auto* hint = new DesignKit::TokenText(context_, "TextMuted", QStringLiteral("Подключите таблицу или магазин"), 12);
    for (DesignKit::TokenText* text : {title, hint}) {
        text->SetWrapping(true);
        text->SetAlignment(Qt::AlignHCenter);
        texts->addWidget(text);
    }
    // The button runs the task that the panel's ChooseSources returns, so the choice itself is
    // made outside this class.
    UButton* choose = context_.Async("editor.left.data.empty.add", QStringLiteral("Выбрать источник"),
        [this] { return panel_.ChooseSources(); }, std::nullopt, "primary", "button");
    choose->setFixedHeight(28);
    // Sets the button further apart from the texts than they are from each other.
    texts->addSpacing(6);
    texts->addWidget(choose, 0, Qt::AlignHCenter);

    auto* box = new DashedBox(context_);
    box->SetMargin(QMargins(14, 4, 14, 4));
    box->SetPadding(QMargins(14, 14, 14, 14));
    box->SetChild(stack);
    return box;
}

}
