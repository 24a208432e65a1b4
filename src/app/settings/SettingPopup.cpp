// A settings row's menu of choices and its one result.
#include "settings/SettingPopup.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/menus/MenuCaptions136.h"
#include "toolkit/menus/MenuLook.h"
#include "toolkit/menus/MenuToggle.h"
#include "toolkit/controls/UZiver.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFuture>
#include <QMenu>
#include <QPointer>
#include <QPromise>
#include <QTimer>

#include <qcoro/qcorofuture.h>

#include <memory>
#include <utility>

namespace Tamsel {

namespace {

// Completed by the first of a choice, the menu's closing or the menu's end; later ones are ignored.
class SettingPopupResult {
public:
    SettingPopupResult() { promise_.start(); }

    QFuture<std::optional<std::string>> Future() { return promise_.future(); }

    void Complete(std::optional<std::string> id)
    {
        if (done_) {
            return;
        }
        done_ = true;
        promise_.addResult(std::move(id));
        promise_.finish();
    }

private:
    QPromise<std::optional<std::string>> promise_;
    bool done_ = false;
};

// Closes the menu when the owner window hides or closes; owned by the menu.
class SettingPopupOwnerWatch final : public QObject {
public:
    SettingPopupOwnerWatch(QMenu& menu, QWidget& owner)
        : QObject(&menu), menu_(menu), owner_(&owner)
    {
        owner.installEventFilter(this);
    }

    void Stop()
    {
        if (owner_) {
            owner_->removeEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == owner_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
            menu_.close();
        }
        return false;
    }

private:
    QMenu& menu_;
    QPointer<QWidget> owner_;
};

// Whether a choice may still take effect: the owner is the shown window of its id and the anchor
// is still on screen.
bool SettingPopupStillOffered(const UiContext& context, const QPointer<QWidget>& owner, const QPointer<QWidget>& anchor)
{
    return owner && owner->isVisible() && anchor && anchor->isVisible()
        && context.VisibleWindow(UiContext::WindowId(*owner)) == owner.data();
}

}

QCoro::Task<std::optional<std::string>> SettingPopup::Show(UiContext& context, QWidget& owner, QWidget& anchor,
    std::string key, std::vector<SettingChoice> choices, std::optional<std::string> current)
{
    auto result = std::make_shared<SettingPopupResult>();
    const QFuture<std::optional<std::string>> chosen = result->Future();
    const QPointer<QWidget> ownerWindow(&owner);
    const QPointer<QWidget> anchorButton(&anchor);

    auto* menu = new QMenu(&anchor);
    menu->setObjectName(QString::fromStdString("settings." + key + ".options"));
    menu->setMinimumWidth(anchor.width());
    MenuLook::Follow(*menu);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const SettingChoice& choice : choices) {
        const std::string id = "settings." + key + ".options." + choice.Id;
        // The caption holds the row's element id and its text in the interface language; the menu
        // draws the item itself.
        UZiver* caption = MenuCaptions136::Ziver(context, id, QString::fromStdString(choice.Text));
        caption->setParent(menu);
        caption->hide();
        QAction* item = menu->addAction(caption->Text());
        item->setObjectName(QString::fromStdString(id));
        item->setCheckable(true);
        item->setChecked(current == choice.Id);
        group->addAction(item);
        QObject::connect(item, &QAction::triggered, menu, [&context, result, ownerWindow, anchorButton, value = choice.Id] {
            if (SettingPopupStillOffered(context, ownerWindow, anchorButton)) {
                result->Complete(value);
            }
        });
    }

    auto* watch = new SettingPopupOwnerWatch(*menu, owner);
    // A menu that goes with its window before its closing was handled still answers.
    QObject::connect(menu, &QObject::destroyed, [result] { result->Complete(std::nullopt); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu, watch, result, ownerWindow, anchorButton] {
        watch->Stop();
        // The menu hides before it triggers the chosen item: the choice comes first.
        QTimer::singleShot(0, menu, [menu, result, ownerWindow, anchorButton] {
            result->Complete(std::nullopt);
            if (ownerWindow && ownerWindow->isVisible() && anchorButton) {
                anchorButton->setFocus(Qt::PopupFocusReason);
            }
            for (UZiver* caption : menu->findChildren<UZiver*>(Qt::FindDirectChildrenOnly)) {
                // Their element ids are free for the next menu at once.
                delete caption;
            }
            menu->deleteLater();
        });
    });

    if (!MenuToggle::Open(context, *menu, anchor)) {
        watch->Stop();
        result->Complete(std::nullopt);
        menu->deleteLater();
    }
    co_return co_await chosen;
}

}
