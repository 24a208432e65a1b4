// The menu bar of the main and home windows.
#include "toolkit/menus/InterfaceMenus.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/menus/MenuCommandTable.h"
#include "toolkit/menus/MenuToggle.h"
#include "toolkit/buttons/UButton.h"

#include <QHBoxLayout>
#include <QMenu>

#include <memory>

namespace Tamsel {

InterfaceMenus::InterfaceMenus(UiContext& context, QWidget& /*host*/, std::string idPrefix)
    : context_(context)
    , idPrefix_(std::move(idPrefix))
    , bar_(new QWidget)
{
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
}

// The headings go first: their menus ask the table.
InterfaceMenus::~InterfaceMenus() { delete bar_.data(); }

MenuCommandTable& InterfaceMenus::Keep(std::unique_ptr<MenuCommandTable> table)
{
    table_ = std::move(table);
    return *table_;
}

UButton* InterfaceMenus::AddPopup(const QString& heading, MenuFactory factory)
{
    auto* row = static_cast<QHBoxLayout*>(bar_->layout());
    // The stretch after the headings keeps them at the left.
    const int n = row->count() - 1;
    // The action is made before its button: it finds the button through this.
    auto self = std::make_shared<QPointer<UButton>>();
    UButton* button = context_.Button(idPrefix_ + ".menu." + std::to_string(n) + ".heading", heading,
        [this, self, factory = std::move(factory)] {
            if (*self) {
                Open(**self, factory);
            }
        },
        std::nullopt, "button", "menuHeading", 24);
    *self = button;
    // A heading never takes the focus: the menu's commands act where the user was, a text box's
    // copy and paste on its text.
    button->setFocusPolicy(Qt::NoFocus);
    button->PadX = 8;
    button->SidePad = 8;
    row->insertWidget(n, button);
    return button;
}

void InterfaceMenus::Open(UButton& heading, const MenuFactory& factory)
{
    QMenu* menu = factory();
    MenuToggle::Attach(heading, *menu);
    MenuToggle::Open(context_, *menu, heading);
}

}
