// Building, opening and choosing from the program's pop-up menus.
#include "toolkit/menus/LocalMenu.h"

#include "appcore/host/faults/AppFaults.h"
#include "toolkit/menus/LocalMenuRow.h"
#include "toolkit/menus/MenuLook.h"
#include "toolkit/menus/MenuToggle.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

#include <qcoro/qcorotask.h>

#include <exception>
#include <utility>

namespace Tamsel {
namespace {

constexpr double LocalMenuDimmedOpacity = 0.55;
constexpr int LocalMenuWidthWithShortcuts = 240;

bool IsDimmedLocalItem(const std::string& itemId) { return itemId.starts_with('#'); }

bool ShownInWindow(const QPointer<QWidget>& widget) { return widget && widget->window()->isVisible(); }

// Remembered for support whether or not it can be shown; the box's own failure as well.
QCoro::Task<> ShowLocalMenuFailure(UiContext& context, QPointer<QWidget> owner, std::exception_ptr failure)
{
    AppFaults::Remember(failure);
    if (!ShownInWindow(owner)) {
        co_return;
    }
    std::exception_ptr boxFailure;
    try {
        co_await Dialogs::Error(context, owner->window(), failure);
    } catch (...) {
        boxFailure = std::current_exception();
    }
    if (boxFailure) {
        AppFaults::Remember(boxFailure);
    }
}

// The owner and the target may be gone by the time an item is chosen: both are checked first, so
// the guard and the action only ever run for a live window.
void ChooseLocalMenuItem(UiContext& context, const QPointer<QWidget>& owner, const QPointer<QWidget>& target,
    const std::function<bool()>& guard, const std::function<void()>& action)
{
    try {
        if (!ShownInWindow(owner) || !ShownInWindow(target) || (guard && !guard())) {
            return;
        }
        if (action) {
            action();
        }
    } catch (...) {
        ShowLocalMenuFailure(context, owner, std::current_exception());
    }
}

}

std::string LocalMenu::CaptionId(const std::string& captionPrefix, const std::string& itemId)
{
    const std::size_t start = itemId.find_first_not_of('#');
    return captionPrefix + "." + (start == std::string::npos ? std::string() : itemId.substr(start));
}

QMenu* LocalMenu::Open(UiContext& context, QWidget& owner, QWidget& target, const std::string& captionPrefix,
    std::vector<LocalMenuItem> items, std::function<bool()> guard, bool below, LocalMenuShortcut shortcuts,
    LocalMenuChecked checked, std::optional<QPoint> at)
{
    auto* menu = new QMenu;
    // The earlier menu closes before the new rows register their captions under the same ids.
    MenuToggle::Attach(target, *menu);
    MenuLook::Follow(*menu);
    const QPointer<QWidget> ownerWindow(&owner);
    const QPointer<QWidget> targetControl(&target);
    for (LocalMenuItem& item : items) {
        if (item.Id == "-") {
            menu->addSeparator();
            continue;
        }
        const bool dimmed = IsDimmedLocalItem(item.Id);
        const bool check = checked && checked(item.Id);
        auto* action = new QWidgetAction(menu);
        action->setText(item.Title);
        action->setCheckable(check);
        action->setChecked(check);
        auto* row = new LocalMenuRow(context, *action, CaptionId(captionPrefix, item.Id), item.Title,
            shortcuts && !dimmed ? shortcuts(item.Id) : QString(), static_cast<bool>(checked));
        if (dimmed) {
            auto* faded = new QGraphicsOpacityEffect(row);
            faded->setOpacity(LocalMenuDimmedOpacity);
            row->setGraphicsEffect(faded);
        }
        action->setDefaultWidget(row);
        action->setEnabled(item.Enabled && !dimmed);
        QObject::connect(action, &QAction::triggered, menu,
            [&context, ownerWindow, targetControl, guard, run = std::move(item.Action)] {
                ChooseLocalMenuItem(context, ownerWindow, targetControl, guard, run);
            });
        menu->addAction(action);
    }
    if (shortcuts) {
        menu->setMinimumWidth(LocalMenuWidthWithShortcuts);
    }
    if (!below) {
        menu->popup(at.value_or(QCursor::pos()));
    } else if (!MenuToggle::Open(context, *menu, target)) {
        // The press that closed the target's menu asked for it again.
        menu->deleteLater();
        return nullptr;
    }
    return menu;
}

}
