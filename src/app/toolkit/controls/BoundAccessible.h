// What assistive technology sees of the styled texts, panels, scroll thumbs and splitters: the
// role of what they show and the name of their element.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

namespace Tamsel {

class IUiBound;

class BoundAccessible final : public QAccessibleWidget {
public:
    BoundAccessible(QWidget& widget, IUiBound& bound, QAccessible::Role role);

    // Once per process, from the first such control made.
    static void Install();

    // The element's name unless the owner gave the widget one; a text's value is what it shows.
    QString text(QAccessible::Text kind) const override;

private:
    IUiBound& bound_;
};

}
