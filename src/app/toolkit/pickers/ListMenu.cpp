// The long list's menu: a search field over recycled rows inside one menu item.
#include "toolkit/pickers/ListMenu.h"

#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/menus/MenuLook.h"
#include "toolkit/menus/MenuRun.h"
#include "toolkit/menus/MenuToggle.h"
#include "toolkit/pickers/ChoicePicker.h"
#include "toolkit/pickers/ChoiceRows.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/scrolling/UScroll.h"

#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace Tamsel {
namespace {

using ListEntries = std::vector<DataWindowChrome::PickEntry>;

// Shows a long list of entries in a popup menu with a search field and gives back the chosen key.
// Pick builds the whole content as one widget inside a single menu action, then waits until the
// menu is gone. At each search text the fill asks Rows which entries to show, and passes keys,
// maker and press action to the recycled rows. A press stores the key in a slot shared with the
// coroutine and closes the menu, after which the coroutine reads that slot.
constexpr int ListSides = 8;
constexpr int HeadingTop = 6;
constexpr int HeadingBottom = 2;

// The entries of one menu and what each shows, kept while any of its rows is made.
struct ListMenuModel {
    // Items and Labels run side by side: Labels[i] is the text of Items[i]. The labels are
    // converted once, so that a search need not convert them again.
    ListEntries Items;
    std::vector<QString> Labels;
    std::string Prefix;
};

QWidget* ListMenuRow(UiContext& context, const ListMenuModel& model, const ListMenu::Row& row, const std::string& id,
    std::function<void()> choose)
{
    // The line and the heading sit in the same holder as the button of the entry below them. The
    // panel so counts one item for each entry, and the arrow keys never stop at a heading.
    auto* holder = new QWidget;
    QVBoxLayout* stack = StackLayout(holder);
    if (row.Divided) {
        stack->addWidget(DesignKit::RowLine(context, 0, 0));
    }
    if (row.Heading) {
        auto* heading = new DesignKit::TokenText(context, "TextMuted", model.Labels[*row.Heading], 12);
        heading->SetWeight(600);
        heading->setContentsMargins(ListSides + 4, HeadingTop, ListSides, HeadingBottom);
        // Some headings may have no id; they are then left without an object name.
        if (const auto headingId = DataWindowChrome::PickItemId(model.Prefix, model.Items[*row.Heading].first)) {
            heading->setObjectName(QString::fromStdString(*headingId));
        }
        stack->addWidget(heading);
    }
    stack->addWidget(ChoicePicker::ChoiceRow(context, id, model.Labels[row.Entry], std::move(choose)));
    return holder;
}

// Fills the rows with the entries the search finds, and shows the empty state when it finds none.
struct ListMenuFill {
    UiContext& Context;
    std::shared_ptr<const ListMenuModel> Model;
    ChoiceRows& List;
    QWidget& Empty;
    std::function<void(const std::string& key)> Choose;

    void operator()(const QString& search) const
    {
        auto shown = std::make_shared<const std::vector<ListMenu::Row>>(ListMenu::Rows(Model->Items, Model->Labels, search));
        auto keys = std::make_shared<std::vector<std::string>>();
        keys->reserve(shown->size());
        for (const ListMenu::Row& row : *shown) {
            keys->push_back(DataWindowChrome::PickItemId(Model->Prefix, Model->Items[row.Entry].first).value_or(""));
        }
        // The index counts the rows shown, so it is led back through this fill's own list to the
        // entry. The closure holds the model and that list itself, and stays valid after the fill
        // has returned or run again.
        const auto press = [model = Model, shown, choose = Choose](std::size_t index) {
            choose(model->Items[(*shown)[index].Entry].first);
        };
        List.Set(
            *keys,
            [context = &Context, model = Model, shown, keys, press](std::size_t index) {
                return ListMenuRow(*context, *model, (*shown)[index], (*keys)[index], [press, index] { press(index); });
            },
            press);
        // Only the empty state is switched. The scroll viewer stays visible below it and goes on
        // holding the menu's height.
        Empty.setVisible(shown->empty());
    }
};

}

// A "-" or "#" entry makes no row; it is remembered until the next entry that matches. For the
// keys "#1", "a", "-", "#2", "b", "c" and an empty search, "a" gets heading 0, "b" heading 3 and a
// line, "c" neither. If only "b" and "c" match, "b" still gets heading 3, but no line.
std::vector<ListMenu::Row> ListMenu::Rows(const ListEntries& entries, const std::vector<QString>& labels, const QString& search)
{
    std::vector<Row> rows;
    std::optional<std::size_t> heading;
    bool divider = false;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const std::string& key = entries[index].first;
        if (key == "-") {
            divider = true;
        } else if (key.starts_with('#')) {
            heading = index;
        } else if (ChoicePicker::Matches(labels[index], search)) {
            // The exchange hands the heading to this row and clears it, so the next rows do not
            // repeat it. The first row never has a line above it, as there is nothing to divide it
            // from.
            rows.push_back({index, std::exchange(heading, std::nullopt), divider && !rows.empty()});
            divider = false;
        }
    }
    return rows;
}

QCoro::Task<std::optional<std::string>> ListMenu::Pick(
    QWidget& owner, QWidget& anchor, UiContext& context, std::string idPrefix, ListEntries entries)
{
    // Tested before anything is made, so an early return leaves no menu behind and an earlier one
    // attached to the anchor untouched.
    if (!owner.isVisible() || !anchor.isVisible()) {
        co_return std::nullopt;
    }
    auto* menu = new QMenu;
    // Gives the new menu its parent, so it goes with the anchor, and closes the menu attached
    // before.
    MenuToggle::Attach(anchor, *menu);
    MenuLook::Follow(*menu);
    MenuRun::CloseWithOwner(*menu, owner);

    auto model = std::make_shared<ListMenuModel>();
    // The labels have to be read before the entries are moved into the model below.
    model->Labels.reserve(entries.size());
    for (const auto& entry : entries) {
        model->Labels.push_back(QString::fromStdString(entry.second));
    }
    model->Items = std::move(entries);
    model->Prefix = idPrefix;

    UField* search = ChoicePicker::ChoiceSearch(context, idPrefix + ".search", "Поиск");
    auto* list = new ChoiceRows(context, ChoicePicker::RowHeight, menu);
    UScroll* scroll = ChoicePicker::ChoiceScroll(context, idPrefix + ".scroll", &list->Panel());
    const ChoiceEmptyState empty = ChoicePicker::ChoiceEmpty(context);
    auto* body = new QWidget;
    auto* grid = new GridLayout(body);
    grid->SetRows("Auto,*");
    grid->Add(search, {0, 0}, {QMargins(ListSides, ListSides, ListSides, 6)});
    grid->Add(scroll, {1, 0});
    grid->Add(empty.Panel, {1, 0}, {{}, ChildAlignment::Centre, ChildAlignment::Centre});
    // The menu is at least as wide as its anchor, and never narrower than Width.
    body->setFixedWidth(std::max(Width, anchor.width()));
    // The action belongs to the menu and, by Qt's rule, owns its default widget, so the search
    // field and the list are deleted with the menu.
    auto* item = new QWidgetAction(menu);
    item->setDefaultWidget(body);
    menu->addAction(item);

    // Shared between the coroutine and the press actions, since the key has to outlast the menu
    // whose rows set it.
    const auto chosen = std::make_shared<std::optional<std::string>>();
    const ListMenuFill fill {context, model, *list, *empty.Panel,
        [chosen, shown = QPointer<QMenu>(menu)](const std::string& key) {
            // The first choice stands: a second press before the menu is gone does not replace it.
            if (!*chosen) {
                *chosen = key;
            }
            if (shown) {
                shown->close();
            }
        }};
    // Has to come before the height is taken, so that the panel's size hint counts the rows of the
    // full list. The clamp then keeps at least one row's height, even for an empty list.
    fill(QString());
    // Fixed at the opening: a search narrows the rows inside the same menu rather than resizing it.
    scroll->setFixedHeight(std::clamp(list->Panel().sizeHint().height(), ChoicePicker::RowHeight, MostListHeight));
    // Set up before the menu opens, because the search field gets its focus from the window's show
    // event.
    ChoicePicker::ChooseFromKeyboard(context, *menu, *search, *list);
    QObject::connect(search, &QLineEdit::textChanged, list,
        [fill, &context, search](const QString& text) { ExceptionFence::Run(context, search, [&] { fill(text); }); });
    if (!co_await MenuRun::OpenUntilGone(context, *menu, anchor)) {
        co_return std::nullopt;
    }
    // Still empty when the menu was closed without a choice, which the caller receives as none.
    co_return *chosen;
}

}
