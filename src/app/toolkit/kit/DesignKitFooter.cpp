// The dialog footer of the kit: a leading control at the left, the two buttons of one width at the right.
#include "toolkit/kit/DesignKit.h"

#include "toolkit/controls/SameWidthGroup.h"
#include "toolkit/layouts/DockLayout.h"

#include <QHBoxLayout>

namespace Tamsel {

// Lays out a dialog's bottom strip: Footer ties its two buttons to one width through SameWidth,
// then docks an optional control at the left and the buttons at the right. SameWidth does nothing
// for fewer than two controls.
void DesignKit::SameWidth(const std::vector<QWidget*>& controls)
{
    if (controls.size() >= 2) {
        new SameWidthGroup(controls);
    }
}

QWidget* DesignKit::Footer(QWidget* leading, QWidget* secondary, QWidget* primary, bool secondaryFirst)
{
    SameWidth({secondary, primary});
    auto* footer = new QWidget;
    footer->setFixedHeight(56);
    auto* dock = new DockLayout(footer);
    // Keeps the buttons' box, the last child added, from being stretched over the remaining room.
    dock->SetLastChildFill(false);
    dock->setContentsMargins(20, 0, 20, 0);
    if (leading) {
        dock->Add(leading, DockSide::Left, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    }
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Both buttons are added either way; the flag changes just their order.
    row->addWidget(secondaryFirst ? secondary : primary);
    row->addWidget(secondaryFirst ? primary : secondary);
    dock->Add(buttons, DockSide::Right, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    return footer;
}

}
