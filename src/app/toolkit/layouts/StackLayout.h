// A column of widgets with the given margins and gap, none by default; a new widget holding a
// column or a row.
#pragma once

#include <QHBoxLayout>
#include <QMargins>
#include <QVBoxLayout>
#include <QWidget>

namespace Tamsel {

inline QVBoxLayout* StackLayout(QWidget* owner, QMargins margins = {}, int spacing = 0)
{
    auto* stack = new QVBoxLayout(owner);
    stack->setContentsMargins(margins);
    stack->setSpacing(spacing);
    return stack;
}

// A new widget laid out as a column or a row with the given gap and margins.
inline QWidget* LineHost(Qt::Orientation orientation, int gap, QMargins margins = {})
{
    auto* host = new QWidget;
    QBoxLayout* layout = orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(host))
                                                     : static_cast<QBoxLayout*>(new QHBoxLayout(host));
    layout->setContentsMargins(margins);
    layout->setSpacing(gap);
    return host;
}

}
