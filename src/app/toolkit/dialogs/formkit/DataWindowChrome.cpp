// The keyed choice menu under a button, completed with the chosen key or none once it closes.
#include "toolkit/dialogs/formkit/DataWindowChrome.h"

#include "core/text/Utf16.h"
#include "toolkit/menus/MenuLook.h"
#include "toolkit/menus/MenuToggle.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace Tamsel {
namespace {

// Closes the menu when its owner window closes or hides, so that no menu outlives its window.
class PickOwnerWatch final : public QObject {
public:
    PickOwnerWatch(QMenu& menu, QWidget& owner) : QObject(&menu), menu_(&menu) { owner.installEventFilter(this); }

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

std::string PickKeyWithout(const std::string& key, const char* leading)
{
    const std::size_t start = key.find_first_not_of(leading);
    return start == std::string::npos ? std::string() : key.substr(start);
}

}

std::optional<std::string> DataWindowChrome::PickItemId(const std::string& idPrefix, const std::string& key)
{
    if (key == "-") {
        return std::nullopt;
    }
    if (key.starts_with('#')) {
        return idPrefix + ".group." + std::to_string(Orvane::Core::Utf16::Length(key));
    }
    return idPrefix + "." + PickKeyWithout(key, "!~");
}

QCoro::Task<std::optional<std::string>> DataWindowChrome::Pick(QWidget& owner, QWidget& anchor, UiContext& context,
    std::string idPrefix, std::vector<PickEntry> entries, std::optional<std::map<std::string, std::string>> tooltips)
{
    if (!owner.isVisible() || !anchor.isVisible()) {
        co_return std::nullopt;
    }
    auto* menu = new QMenu;
    MenuToggle::Attach(anchor, *menu);
    MenuLook::Follow(*menu);
    menu->setMinimumWidth(anchor.width());
    menu->setToolTipsVisible(true);
    new PickOwnerWatch(*menu, owner);
    const auto chosen = std::make_shared<std::optional<std::string>>();
    for (const auto& [key, label] : entries) {
        const std::optional<std::string> id = PickItemId(idPrefix, key);
        if (!id) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(QString::fromStdString(label));
        item->setObjectName(QString::fromStdString(*id));
        if (key.starts_with('~')) {
            QFont note = item->font();
            note.setItalic(true);
            item->setFont(note);
        }
        item->setEnabled(!key.starts_with('#') && !key.starts_with('!'));
        if (tooltips) {
            if (const auto tip = tooltips->find(PickKeyWithout(key, "!")); tip != tooltips->end()) {
                item->setToolTip(QString::fromStdString(tip->second));
            }
        }
        QObject::connect(item, &QAction::triggered, menu, [chosen, key] {
            if (!*chosen) {
                *chosen = key;
            }
        });
    }
    // The item's trigger follows the hiding within the same call, so the menu goes a turn later.
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    // The menu ends in one way only, being destroyed; that is heard through a timer in this frame,
    // since an awaited signal of the menu itself is dropped with the menu.
    QTimer ended;
    ended.setSingleShot(true);
    QObject::connect(menu, &QObject::destroyed, &ended, [&ended] { ended.start(0); });
    if (!MenuToggle::Open(context, *menu, anchor)) {
        // The press that closed the anchor's menu asked for it again.
        menu->deleteLater();
        co_return std::nullopt;
    }
    co_await qCoro(&ended, &QTimer::timeout);
    co_return *chosen;
}

}
