#include "toolkit/colours/ColorPeers.h"

#include "toolkit/colours/ColorChip.h"
#include "toolkit/colours/ProductColorWheel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace Tamsel::ColorPeers {

namespace {

QAccessibleInterface* Make(const QString&, QObject* object)
{
    if (auto* chip = dynamic_cast<ColorChip*>(object)) {
        // Fixed at construction, as the action is, so Qt may keep the first peer it asked for.
        return new QAccessibleWidget(chip, chip->Clickable() ? QAccessible::Button : QAccessible::Graphic);
    }
    if (auto* wheel = dynamic_cast<ProductColorWheel*>(object)) {
        return new QAccessibleWidget(wheel, QAccessible::Slider);
    }
    return nullptr;
}

}

void Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(Make);
        return true;
    }();
    (void)installed;
}

}
