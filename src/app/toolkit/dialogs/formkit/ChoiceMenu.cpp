// A popup menu of the choices, one checkable item each.
#include "toolkit/dialogs/formkit/ChoiceMenu.h"

#include <QAction>

namespace Tamsel {

// Pops up a menu with one checkable item per choice and returns at once, leaving the choice to
// arrive later through the callback.
QMenu* ChoiceMenu::Open(QWidget& anchor, const std::string& id, const std::vector<KitChoice>& choices,
    const std::string& current, std::function<void(const std::string&)> chosen)
{
    if (!anchor.isVisible()) {
        return nullptr;
    }
    auto* menu = new QMenu(&anchor);
    menu->setObjectName(QString::fromStdString(id));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const KitChoice& choice : choices) {
        QAction* item = menu->addAction(choice.Caption);
        item->setCheckable(true);
        item->setChecked(choice.Value == current);
        // Value and callback are copied into the handler, since the caller's list may be gone by
        // the time an item is triggered.
        QObject::connect(item, &QAction::triggered, menu, [value = choice.Value, chosen] { chosen(value); });
    }
    menu->popup(anchor.mapToGlobal(QPoint(0, anchor.height())));
    return menu;
}

}
