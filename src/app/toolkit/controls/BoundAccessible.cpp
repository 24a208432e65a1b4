/*
 * Gives the toolkit's own controls an accessible object through a factory registered with Qt. The
 * factory picks a role from the control's type, and the object then answers name and value queries
 * from the live widget and its binding, so nothing is copied that could go stale.
 */
#include "toolkit/controls/BoundAccessible.h"

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UResize.h"
#include "toolkit/scrolling/UThumb.h"
#include "toolkit/controls/UZiver.h"

namespace Tamsel {

namespace {

QAccessibleInterface* Make(const QString&, QObject* object)
{
    if (auto* text = dynamic_cast<UZiver*>(object)) {
        return new BoundAccessible(*text, *text, QAccessible::StaticText);
    }
    if (auto* panel = dynamic_cast<UPanel*>(object)) {
        // Separator lines are panels too; only the descriptor's family tells them apart.
        const bool separator = panel->Binding().Descriptor().Family == "separator";
        return new BoundAccessible(*panel, *panel, separator ? QAccessible::Separator : QAccessible::Pane);
    }
    if (auto* thumb = dynamic_cast<UThumb*>(object)) {
        return new BoundAccessible(*thumb, *thumb, QAccessible::Indicator);
    }
    if (auto* splitter = dynamic_cast<UResize*>(object)) {
        return new BoundAccessible(*splitter, *splitter, QAccessible::Grip);
    }
    // Null tells Qt that this factory does not handle the object, so others can be tried.
    return nullptr;
}

}

BoundAccessible::BoundAccessible(QWidget& widget, IUiBound& bound, QAccessible::Role role)
    : QAccessibleWidget(&widget, role)
    , bound_(bound)
{
}

void BoundAccessible::Install()
{
    // The static's initialiser runs once, so repeated calls register nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(Make);
        return true;
    }();
    (void)installed;
}

QString BoundAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        const QString own = widget()->accessibleName();
        return own.isEmpty() ? QString::fromStdString(bound_.Binding().Descriptor().Name) : own;
    }
    if (kind == QAccessible::Value) {
        // Other controls fall through to Qt's own answer for the value.
        if (const auto* text = dynamic_cast<const UZiver*>(widget())) {
            return text->Text();
        }
    }
    return QAccessibleWidget::text(kind);
}

}
