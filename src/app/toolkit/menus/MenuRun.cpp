// A pop-up menu closed with its owner window and awaited until it is gone.
#include "toolkit/menus/MenuRun.h"

#include "toolkit/menus/MenuToggle.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace Tamsel {
namespace {

class MenuOwnerWatch final : public QObject {
public:
    MenuOwnerWatch(QMenu& menu, QWidget& owner) : QObject(&menu), menu_(&menu) { owner.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if ((event->type() == QEvent::Close || event->type() == QEvent::Hide) && menu_) {
            menu_->close();
        }
        return false;
    }

private:
    QPointer<QMenu> menu_;
};

}

void MenuRun::CloseWithOwner(QMenu& menu, QWidget& owner)
{
    new MenuOwnerWatch(menu, owner);
}

QCoro::Task<bool> MenuRun::OpenUntilGone(UiContext& context, QMenu& menu, QWidget& anchor)
{
    // An item's trigger follows the hiding within the same call, so the menu goes a turn later.
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, &QObject::deleteLater);
    // The menu ends in one way only, being destroyed; that is heard through a timer in this frame,
    // since an awaited signal of the menu itself is dropped with the menu.
    QTimer ended;
    ended.setSingleShot(true);
    QObject::connect(&menu, &QObject::destroyed, &ended, [&ended] { ended.start(0); });
    if (!MenuToggle::Open(context, menu, anchor)) {
        // The press that closed the anchor's menu asked for it again.
        menu.deleteLater();
        co_return false;
    }
    co_await qCoro(&ended, &QTimer::timeout);
    co_return true;
}

}
