// The keyed choice menu under a button, completed with the chosen key or none once it closes.
#include "toolkit/dialogs/formkit/DataWindowChrome.h"

#include "core/text/Utf16.h"
#include "toolkit/menus/MenuLook.h"
#include "toolkit/menus/MenuRun.h"
#include "toolkit/menus/MenuToggle.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace Tamsel {
namespace {

// Builds a menu from keyed entries and waits until it is gone. The leading characters of a key
// decide how its item looks and behaves, and they are stripped here for object names and tooltip
// lookups; a key made only of them becomes empty. A triggered item leaves its whole key in a slot
// shared with the waiting coroutine, which reads it once the menu has ended.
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
        // The "#" is counted as well: "#Abc" under the prefix "pick" gives "pick.group.4".
        return idPrefix + ".group." + std::to_string(Orvane::Core::Utf16::Length(key));
    }
    // "!price" and "~price" both end in ".price".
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
    MenuRun::CloseWithOwner(*menu, owner);
    // Shared with the item handlers, so the slot lives as long as either side needs it.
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
            // Only "!" is dropped, so a note keeps its mark: "!price" looks up "price", but
            // "~price" looks up "~price".
            if (const auto tip = tooltips->find(PickKeyWithout(key, "!")); tip != tooltips->end()) {
                item->setToolTip(QString::fromStdString(tip->second));
            }
        }
        QObject::connect(item, &QAction::triggered, menu, [chosen, key] {
            // The first triggered item wins; a later one does not replace it.
            if (!*chosen) {
                *chosen = key;
            }
        });
    }
    if (!co_await MenuRun::OpenUntilGone(context, *menu, anchor)) {
        co_return std::nullopt;
    }
    // Still empty when the menu closed without an item being triggered.
    co_return *chosen;
}

}
