// The menu bar's headings and menus from the command table.
#include "toolkit/menus/CommandMenus.h"

#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/menus/InterfaceMenus.h"
#include "toolkit/menus/LocalMenuRow.h"
#include "toolkit/menus/MenuCaptions136.h"
#include "toolkit/menus/MenuCommandTable.h"
#include "toolkit/menus/MenuLook.h"
#include "toolkit/controls/UZiver.h"

#include <QMenu>
#include <QWidgetAction>

#include <cstddef>
#include <functional>

namespace Tamsel::CommandMenus {

namespace {

// Every row keeps the tick's column, so that captions line up in every menu and submenu.
constexpr bool CommandMenuTickColumn = true;

QMenu* NewCommandMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    MenuLook::Follow(*menu);
    return menu;
}

// A row over the caption; its text and accessible name are the caption's shown text without "…",
// the chord after a tab as Qt's own menus keep it.
QWidgetAction* AddCommandMenuRow(QMenu& menu, UZiver* caption, const QString& chord)
{
    auto* action = new QWidgetAction(&menu);
    QString name = caption->Text();
    name.remove(QChar(0x2026));
    action->setText(chord.isEmpty() ? name : name + '\t' + chord);
    auto* row = new LocalMenuRow(*action, caption, chord, CommandMenuTickColumn);
    row->setAccessibleName(name);
    action->setDefaultWidget(row);
    menu.addAction(action);
    return action;
}

void OnCommandMenuChosen(UiContext& context, QWidgetAction& action, std::function<void()> run)
{
    QObject::connect(&action, &QAction::triggered, &action,
        [&context, run = std::move(run)] { ExceptionFence::Run(context, nullptr, run); });
}

void AddRecentMenuRows(UiContext& context, QMenu& menu, MenuCommandTable& table, const std::string& prefix)
{
    const bool available = table.CanOpenRecent();
    for (const MenuRecentEntry& entry : table.Recents()) {
        // A document's title is data: it stays as it is in every interface language.
        UZiver* caption = context.Ziver(prefix + ".recent." + entry.Id, entry.Title, "", std::nullopt, "rowCaption");
        QWidgetAction* action = AddCommandMenuRow(menu, caption, {});
        action->setEnabled(available);
        OnCommandMenuChosen(context, *action, [&table, id = entry.Id] { table.OpenRecent(id); });
    }
}

void AddCommandMenuRows(
    UiContext& context, QMenu& menu, MenuCommandTable& table, const std::vector<MenuNode>& nodes, const std::string& prefix)
{
    std::size_t row = 0;
    for (const MenuNode& node : nodes) {
        const bool item = !node.Separator && !node.Children;
        if (item && table.Hidden(node.Command)) {
            continue;
        }
        const std::string id = prefix + "." + std::to_string(row++);
        if (node.Separator) {
            menu.addSeparator();
        } else if (node.Children) {
            QMenu* submenu = NewCommandMenu(&menu);
            if (node.Command == RecentMenuCommand) {
                AddRecentMenuRows(context, *submenu, table, id);
            } else {
                AddCommandMenuRows(context, *submenu, table, *node.Children, id);
            }
            AddCommandMenuRow(menu, MenuCaptions136::Ziver(context, id, node.Title), {})->setMenu(submenu);
        } else {
            const MenuCheckState check = table.Check(node.Command);
            QWidgetAction* action = AddCommandMenuRow(menu, MenuCaptions136::Ziver(context, id, node.Title), table.Chord(node.Command));
            action->setCheckable(check.Checkable);
            action->setChecked(check.Checked);
            action->setEnabled(table.CanRun(node.Command));
            if (!action->isEnabled()) {
                // Read out with the row: menus, popups as they are, open no tooltips.
                action->defaultWidget()->setAccessibleDescription(table.Why(node.Command));
            }
            OnCommandMenuChosen(context, *action, [&table, command = node.Command] { table.Run(command); });
        }
    }
}

// The top-level menu at the index as the table has it now; none when it has fewer.
const MenuNode* CommandMenuAt(const std::vector<MenuNode>& top, std::size_t index)
{
    return index < top.size() ? &top[index] : nullptr;
}

}

void Fill(UiContext& context, InterfaceMenus& menus, std::unique_ptr<MenuCommandTable> kept, const std::string& windowKey)
{
    MenuCommandTable& table = menus.Keep(std::move(kept));
    const std::vector<MenuNode> top = table.Menus();
    for (std::size_t i = 0; i < top.size(); ++i) {
        menus.AddPopup(top[i].Title, [&context, &table, windowKey, i] {
            QMenu* menu = NewCommandMenu(nullptr);
            if (!table.Shown()) {
                return menu;
            }
            const std::vector<MenuNode> now = table.Menus();
            const MenuNode* node = CommandMenuAt(now, i);
            if (node != nullptr && node->Children) {
                AddCommandMenuRows(context, *menu, table, *node->Children,
                    "menu." + windowKey + "." + node->Title.toStdString());
            }
            return menu;
        });
    }
    menus.SetAvailability([&table](const std::string& command) { return table.CanRun(command); });
}

}
