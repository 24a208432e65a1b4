// A column of widgets with the given margins and gap, none by default.
#pragma once

#include <QMargins>
#include <QVBoxLayout>

namespace Tamsel {

inline QVBoxLayout* StackLayout(QWidget* owner, QMargins margins = {}, int spacing = 0)
{
    auto* stack = new QVBoxLayout(owner);
    stack->setContentsMargins(margins);
    stack->setSpacing(spacing);
    return stack;
}

}
